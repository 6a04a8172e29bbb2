#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/provider_container.h"

namespace kestrova {

class LocalDatabase;
struct ExportPreset;

// One file the program saved, as it was when saved.
struct SavedFileRecord {
    qint64 id = 0;  // given by the database
    QDateTime savedAt;
    QString productId;
    QString productName;   // at the time of the save
    QString kind;          // "主图", "白底图", "详情图", "海报" …
    QString platform;      // the marketplace value ("taobao" …); empty when none
    QString templateName;  // the scene template or package
    QString presetId;
    QString presetName;
    QString presetSummary;  // the preset's values at the time ("800 × 800 · JPEG · ≤ 1 MB")
    QString path;           // full path of the written file
    qint64 bytes = 0;
    QSize pixelSize;
    QString sha256;  // of the written file, lower-case hex
    QString assetId;
    QString jobId;
    friend bool operator==(const SavedFileRecord&, const SavedFileRecord&) = default;
};

// Which records a list shows: every filter optional; newest first.
struct SavedFilesQuery {
    QString productText;  // part of the product name, any case
    QString platform;
    QString kind;
    std::optional<QDate> from;  // local dates, both ends included
    std::optional<QDate> to;
    int offset = 0;
    int limit = 100;
};

// The records of saved files in the local database. Every call runs on the database's thread;
// failures are DatabaseError.
class SavedFilesRepository {
public:
    explicit SavedFilesRepository(std::shared_ptr<LocalDatabase> database);

    // Adds a record; its id.
    QCoro::Task<qint64> add(SavedFileRecord record);
    QCoro::Task<QList<SavedFileRecord>> list(SavedFilesQuery query);
    QCoro::Task<int> count(SavedFilesQuery query);
    // The platforms and kinds that occur, for the filters.
    QCoro::Task<QStringList> platforms();
    QCoro::Task<QStringList> kinds();
    QCoro::Task<> remove(qint64 id);
    // Every record; no file is touched.
    QCoro::Task<> clear();

private:
    std::shared_ptr<LocalDatabase> m_database;
};

extern const Provider<SavedFilesRepository> savedFilesRepositoryProvider;

// What a save knows of the file it wrote: its path, size, pixels (read from `bytes` when
// `pixelSize` is not given), SHA-256, the preset and the time; the caller adds what it was of.
[[nodiscard]] SavedFileRecord describeSavedFile(const QString& path, const QByteArray& bytes, QSize pixelSize,
                                                const ExportPreset& preset);

// Adds the record of a save that is done; a database failure is logged and passes no further (the file
// is saved all the same). Nothing without a repository.
QCoro::Task<> recordSavedFile(std::shared_ptr<SavedFilesRepository> repository, SavedFileRecord record);

}  // namespace kestrova
