#pragma once
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "features/export/data/saved_files.h"
#include "shared/models/keyed_list_model.h"
#include "shared/models/property_changes.h"
#include "shared/pages/page_state.h"

namespace kestrova {

class Clock;
class ExportChoice;
class ExportPresets;
class FileDialogs;
class UrlOpener;

// "2026-12-16 09:30" of a local time.
[[nodiscard]] QString savedFileTimeText(const QDateTime& time);
// A record's kind as shown: the kinds the program itself records ("商品图", "海报") in the language
// spoken, the service's own (a picture's role) as it named them.
[[nodiscard]] QString savedFileKindLabel(const QString& kind);
// A date typed as "yyyy-MM-dd"; nothing for any other text or a day that does not exist.
[[nodiscard]] std::optional<QDate> parseSavedFilesDate(const QString& text);

// The record of every file the program saved: newest first, read from the local database a page
// at a time, searched and filtered there; each file opened, shown in its folder, or written again
// with another export preset. Removing records never touches a file.
class SavedFilesPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(kestrova::KeyedListModel* recordList READ recordList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* platformChoices READ platformChoices CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* kindChoices READ kindChoices CONSTANT)
    Q_PROPERTY(QStringList dateRangeChoices READ dateRangeChoices NOTIFY dateRangeChoicesChanged)
    Q_PROPERTY(kestrova::ExportChoice* exportChoice READ exportChoice CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(int platformIndex READ platformIndex NOTIFY platformIndexChanged)
    Q_PROPERTY(int kindIndex READ kindIndex NOTIFY kindIndexChanged)
    Q_PROPERTY(int dateRangeIndex READ dateRangeIndex NOTIFY dateRangeIndexChanged)
    Q_PROPERTY(bool customDates READ customDates NOTIFY dateRangeIndexChanged)
    Q_PROPERTY(QString fromText READ fromText NOTIFY fromTextChanged)
    Q_PROPERTY(QString toText READ toText NOTIFY toTextChanged)
    Q_PROPERTY(QString dateProblem READ dateProblem NOTIFY dateProblemChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY totalCountChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY loadedCountChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool hasEarlier READ hasEarlier NOTIFY hasEarlierChanged)
    Q_PROPERTY(int firstOffset READ firstOffset NOTIFY firstOffsetChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY canClearChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QString exportProblem READ exportProblem NOTIFY exportProblemChanged)

public:
    static constexpr int kPageSize = 100;
    // The most rows held at once: rows far from the view leave as the list pages on, so memory
    // stays flat however long the record is.
    static constexpr int kMaxRows = 500;
    // Where the re-export remembers its preset.
    static constexpr const char* kExportPlace = "saved-files";
    // The date ranges, in the order of dateRangeChoices.
    enum DateRange { rangeAll = 0, rangeToday = 1, rangeWeek = 2, rangeMonth = 3, rangeCustom = 4 };

    // `searchDelay`: how long after the last keystroke a search runs.
    SavedFilesPageState(std::shared_ptr<SavedFilesRepository> repository, std::shared_ptr<ExportPresets> presets,
                        std::shared_ptr<FileDialogs> fileDialogs, std::shared_ptr<UrlOpener> urlOpener,
                        std::shared_ptr<Clock> clock,
                        std::chrono::milliseconds searchDelay = std::chrono::milliseconds(300),
                        QObject* parent = nullptr);
    ~SavedFilesPageState() override;

    // Rows: id (the key), recordId (the same, for delegates, where `id` is taken), productName,
    // kind, platformLabel, presetName, presetSummary, pixelText, sizeText, timeText, pathText,
    // imageUrl (empty when the file is gone), missing.
    [[nodiscard]] KeyedListModel* recordList() { return &m_recordList; }
    // Rows: value, label; "全部平台" / "全部类型" (empty value) first.
    [[nodiscard]] KeyedListModel* platformChoices() { return &m_platformChoices; }
    [[nodiscard]] KeyedListModel* kindChoices() { return &m_kindChoices; }
    [[nodiscard]] QStringList dateRangeChoices() const;
    [[nodiscard]] ExportChoice* exportChoice() const { return m_exportChoice.get(); }

    [[nodiscard]] QString searchText() const { return m_searchText; }
    [[nodiscard]] int platformIndex() const;
    [[nodiscard]] int kindIndex() const;
    [[nodiscard]] int dateRangeIndex() const { return m_dateRange; }
    [[nodiscard]] bool customDates() const { return m_dateRange == rangeCustom; }
    [[nodiscard]] QString fromText() const { return m_fromText; }
    [[nodiscard]] QString toText() const { return m_toText; }
    [[nodiscard]] QString dateProblem() const;
    [[nodiscard]] int totalCount() const { return m_total; }
    [[nodiscard]] QString countLine() const { return tr("共 %1 条记录").arg(m_total); }
    [[nodiscard]] int loadedCount() const { return int(m_records.size()); }
    [[nodiscard]] bool hasMore() const { return m_loaded && m_offset + int(m_records.size()) < m_total; }
    [[nodiscard]] bool hasEarlier() const { return m_loaded && m_offset > 0; }
    // Where the rows held start among all that match.
    [[nodiscard]] int firstOffset() const { return m_offset; }
    [[nodiscard]] bool loadingMore() const { return m_loadingMore; }
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] bool canClear() const { return m_anyRecords && !m_clearing; }
    [[nodiscard]] bool exporting() const { return m_exporting; }
    [[nodiscard]] QString exportProblem() const { return m_exportProblem; }
    [[nodiscard]] const std::vector<SavedFileRecord>& records() const { return m_records; }
    // The query the list shows, without its page.
    [[nodiscard]] const SavedFilesQuery& appliedQuery() const { return m_applied; }

    // Filters. The search runs `searchDelay` after the last change; the others at once; a custom
    // range only while both its dates read well.
    Q_INVOKABLE void setSearchText(const QString& text);
    Q_INVOKABLE void choosePlatform(int index);
    Q_INVOKABLE void chooseKind(int index);
    Q_INVOKABLE void chooseDateRange(int index);
    Q_INVOKABLE void setFromText(const QString& text);
    Q_INVOKABLE void setToText(const QString& text);
    // Runs a waiting search now (Enter in the field).
    Q_INVOKABLE void applyNow();

    // The first page again with the filters as they are (also "重试").
    Q_INVOKABLE void reload();
    [[nodiscard]] bool refreshable() const override { return true; }
    void refresh() override { reload(); }
    // The next page, when the view nears the end; nothing while one loads or all are shown.
    Q_INVOKABLE void loadMore();
    // The page before the rows held, when the view nears their top after rows above had left.
    Q_INVOKABLE void loadEarlier();

    Q_INVOKABLE void openFile(qint64 id);
    Q_INVOKABLE void showInFolder(qint64 id);
    // Removes the record only (its file is gone).
    Q_INVOKABLE void removeRecord(qint64 id);
    // After the confirmation: every record goes; no file is deleted.
    Q_INVOKABLE void clearAll();
    // Chooses a folder and writes the record's file there again with the chosen preset.
    Q_INVOKABLE void reexport(qint64 id);
    Q_INVOKABLE void dismissExportProblem();

    // The actions' coroutines, for tests that wait on them.
    QCoro::Task<> removeOne(qint64 id);
    QCoro::Task<> clearRecords();
    QCoro::Task<> exportAgain(SavedFileRecord record);

Q_SIGNALS:
    void searchTextChanged();
    void platformIndexChanged();
    void kindIndexChanged();
    void dateRangeIndexChanged();
    void fromTextChanged();
    void toTextChanged();
    void dateProblemChanged();
    void totalCountChanged();
    void loadedCountChanged();
    void hasMoreChanged();
    void hasEarlierChanged();
    void firstOffsetChanged();
    void loadingMoreChanged();
    void emptyTextChanged();
    void canClearChanged();
    void exportingChanged();
    void exportProblemChanged();
    void dateRangeChoicesChanged();
    // A re-export was written and recorded: its dialog closes.
    void exported();

private:
    struct Page {
        std::vector<SavedFileRecord> records;
        QList<bool> missing;
    };
    // A page's records not held yet, and their rows.
    struct Fresh {
        std::vector<SavedFileRecord> records;
        QVariantList rows;
    };
    // What the filters ask for, or nothing while a typed date is unreadable.
    [[nodiscard]] std::optional<SavedFilesQuery> wantedQuery() const;
    [[nodiscard]] bool filtering(const SavedFilesQuery& query) const;
    [[nodiscard]] const SavedFileRecord* find(qint64 id) const;
    [[nodiscard]] QVariantMap rowOf(const SavedFileRecord& record, bool missing) const;
    // Reads a page and which of its files are gone, off the GUI thread.
    QCoro::Task<Page> readPage(SavedFilesQuery query);
    QCoro::Task<> refreshChoices();
    // Rows for the current filters from `offset`, at least a page: a reload in place keeps what
    // was scrolled to.
    void start(int offset, int rows, bool withChoices);
    QCoro::Task<> loadFirst(int generation, SavedFilesQuery query, bool withChoices);
    QCoro::Task<> loadNext(int generation);
    QCoro::Task<> loadPrevious(int generation);
    void turnPage(bool forward);
    [[nodiscard]] Fresh takeFresh(Page& page);
    void setTyped(QString& field, const QString& text);
    void setChosen(QString& field, const QString& value);
    // Keeps `count` rows from `first`; the others leave the list.
    void keepRows(int first, int count);
    void applyFilters();
    void retranslate();
    void setChoices(KeyedListModel& model, const QString& allLabel, const QStringList& values, const QString& chosen,
                    bool platforms);
    void markMissing(qint64 id);
    void publish() { m_changes.publish(); }

    std::shared_ptr<SavedFilesRepository> m_repository;
    std::shared_ptr<ExportPresets> m_presets;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    std::shared_ptr<UrlOpener> m_urlOpener;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ExportChoice> m_exportChoice;
    QTimer m_searchTimer;
    PropertyChanges m_changes;

    // The filters as set.
    QString m_searchText;
    QString m_platform;
    QString m_kind;
    int m_dateRange = rangeAll;
    QString m_fromText;
    QString m_toText;
    QStringList m_platformValues;  // the choices after "全部平台"
    QStringList m_kindValues;

    // The list as shown, and as last asked for.
    SavedFilesQuery m_applied;
    std::optional<SavedFilesQuery> m_requested;
    std::vector<SavedFileRecord> m_records;
    int m_offset = 0;  // of m_records' first among all that match
    QSet<qint64> m_loadedIds;
    int m_total = 0;
    bool m_anyRecords = false;
    bool m_loaded = false;  // a first page arrived for the current filters
    int m_generation = 0;   // a new first page makes answers for older ones late
    bool m_loadingMore = false;
    bool m_clearing = false;
    bool m_exporting = false;
    QString m_exportProblem;

    KeyedListModel m_recordList{{"id", "recordId", "productName", "kind", "platformLabel", "presetName",
                                 "presetSummary", "pixelText", "sizeText", "timeText", "pathText", "imageUrl",
                                 "missing"},
                                "id"};
    KeyedListModel m_platformChoices{{"value", "label"}, "value"};
    KeyedListModel m_kindChoices{{"value", "label"}, "value"};
};

}  // namespace kestrova
