/*
 * Keeps the log of saved files in the saved_files table and builds the records for it.
 * describeSavedFile() fills in what the written bytes and the preset tell, the caller adds what
 * the picture was of, and recordSavedFile() stores the result through the repository. The
 * repository methods hand a lambda to LocalDatabase; inside it, prepared() binds the values and
 * execPrepared() runs the statement, and both turn an SQL failure into a log line and a
 * DatabaseError.
 */
#include "features/export/data/saved_files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QImageReader>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/logging/app_logger.h"
#include "core/providers/root_providers.h"
#include "core/storage/local_database.h"
#include "features/export/domain/export_preset.h"

namespace kestrova {

namespace {

// Only marked for translation here; failedText() looks it up at the moment of the failure, so the
// message follows the language then in use. The context must be the same in both places.
const char* const kFailedText = QT_TRANSLATE_NOOP("kestrova::SavedFilesRepository", "本地记录读取失败，请重试。");

QString failedText() { return QCoreApplication::translate("kestrova::SavedFilesRepository", kFailedText); }

// The order is a contract with recordAt(), which reads by position from 0 (id) to 16 (job_id). A
// column added or moved here must be changed there too.
const QString kColumns = QStringLiteral(
    "id, saved_at, product_id, product_name, kind, platform, template_name, preset_id, preset_name, "
    "preset_summary, path, bytes, width, height, sha256, asset_id, job_id");

void execPrepared(QSqlQuery& query) {
    if (!query.exec()) {
        // The driver's own text goes to the log only; the exception carries the general translated
        // message.
        AppLogger::instance().error(QStringLiteral("saved files: ") + query.lastError().text());
        throw DatabaseError(failedText());
    }
}

// "%" and "_" typed by a person are letters, not wildcards.
QString likePattern(const QString& text) {
    QString escaped = text;
    // The backslash has to be escaped first, or the backslashes added for the wildcards would be
    // doubled in turn. "50%_a" ends up as "%50\%\_a%".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The WHERE clause of a query and its values, bound in order; no text of the query reaches the SQL.
struct Filter {
    QString where;
    QVariantList values;
};

// Each condition adds its placeholder and its value together, which keeps both in the same order.
// With no criterion set, the clause stays empty and every record matches.
Filter filterOf(const SavedFilesQuery& q) {
    QStringList parts;
    Filter filter;
    if (!q.productText.trimmed().isEmpty()) {
        // ESCAPE has to name the same character that likePattern() puts before the wildcards.
        parts << QStringLiteral("product_name LIKE ? ESCAPE '\\'");
        filter.values << likePattern(q.productText.trimmed());
    }
    if (!q.platform.isEmpty()) {
        parts << QStringLiteral("platform = ?");
        filter.values << q.platform;
    }
    if (!q.kind.isEmpty()) {
        parts << QStringLiteral("kind = ?");
        filter.values << q.kind;
    }
    if (q.from) {
        parts << QStringLiteral("saved_at >= ?");
        // Local midnight in milliseconds since the epoch, the unit in which add() stores saved_at.
        filter.values << q.from->startOfDay().toMSecsSinceEpoch();
    }
    if (q.to) {
        parts << QStringLiteral("saved_at < ?");
        // The start of the following day, excluded, so the whole last day counts: a range up to 5
        // March ends just before 6 March 00:00. Adding a calendar day instead of 24 hours stays
        // right when the clocks change.
        filter.values << q.to->addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    if (!parts.isEmpty()) filter.where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return filter;
}

// Returns the statement with its values bound by position but not yet run, so the values must
// stand in the order of the question marks.
QSqlQuery prepared(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        AppLogger::instance().error(QStringLiteral("saved files: ") + query.lastError().text());
        throw DatabaseError(failedText());
    }
    for (const QVariant& value : values) {
        // A null text would bind as NULL; the columns hold text, empty when unknown.
        if (value.typeId() == QMetaType::QString && value.toString().isNull()) query.addBindValue(QStringLiteral(""));
        else query.addBindValue(value);
    }
    return query;
}

// The query must stand on a row, that is, after a next() that returned true.
SavedFileRecord recordAt(const QSqlQuery& query) {
    SavedFileRecord r;
    r.id = query.value(0).toLongLong();
    r.savedAt = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong());
    r.productId = query.value(2).toString();
    r.productName = query.value(3).toString();
    r.kind = query.value(4).toString();
    r.platform = query.value(5).toString();
    r.templateName = query.value(6).toString();
    r.presetId = query.value(7).toString();
    r.presetName = query.value(8).toString();
    r.presetSummary = query.value(9).toString();
    r.path = query.value(10).toString();
    r.bytes = query.value(11).toLongLong();
    r.pixelSize = QSize(query.value(12).toInt(), query.value(13).toInt());
    r.sha256 = query.value(14).toString();
    r.assetId = query.value(15).toString();
    r.jobId = query.value(16).toString();
    return r;
}

// A column name cannot be bound as a value, so it is pasted into the SQL; callers must pass fixed
// names only, as platforms() and kinds() do. Empty values are left out because they mean unknown
// and make no useful filter.
QStringList distinctValues(QSqlDatabase& db, const QString& column) {
    QSqlQuery query = prepared(
        db, QStringLiteral("SELECT DISTINCT %1 FROM saved_files WHERE %1 <> '' ORDER BY %1").arg(column), {});
    execPrepared(query);
    QStringList values;
    while (query.next()) values << query.value(0).toString();
    return values;
}

}  // namespace

SavedFilesRepository::SavedFilesRepository(std::shared_ptr<LocalDatabase> database)
    : m_database(std::move(database)) {}

// Each call hands its query to the database's coroutine; none is a coroutine itself, so the
// queries (lambdas) never sit in a coroutine frame of this file.

QCoro::Task<qint64> SavedFilesRepository::add(SavedFileRecord record) {
    // The record is moved into the lambda, so the work on the database's thread refers to nothing
    // of the caller's.
    return m_database->run<qint64>([record = std::move(record)](QSqlDatabase& db) {
        // A record without a valid time is filed under the present moment.
        const QDateTime at = record.savedAt.isValid() ? record.savedAt : QDateTime::currentDateTime();
        // The id is left out for the database to assign and is read back below. Columns, question
        // marks and values are sixteen each and must stay in step. An unknown pixel size is stored
        // as -1 by -1, the value of a default QSize.
        QSqlQuery query = prepared(
            db,
            QStringLiteral("INSERT INTO saved_files (saved_at, product_id, product_name, kind, platform, template_name,"
                           " preset_id, preset_name, preset_summary, path, bytes, width, height, sha256, asset_id,"
                           " job_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {at.toMSecsSinceEpoch(), record.productId, record.productName, record.kind, record.platform,
             record.templateName, record.presetId, record.presetName, record.presetSummary, record.path, record.bytes,
             record.pixelSize.width(), record.pixelSize.height(), record.sha256, record.assetId, record.jobId});
        execPrepared(query);
        return query.lastInsertId().toLongLong();
    });
}

QCoro::Task<QList<SavedFileRecord>> SavedFilesRepository::list(SavedFilesQuery q) {
    return m_database->run<QList<SavedFileRecord>>([q = std::move(q)](QSqlDatabase& db) {
        const Filter filter = filterOf(q);
        QVariantList values = filter.values;
        // Bound after the filter's values because LIMIT and OFFSET stand last in the statement.
        // Negative numbers become 0, so a limit of -5 yields no rows.
        values << std::max(0, q.limit) << std::max(0, q.offset);
        // The id settles the order of records saved in the same millisecond; without it,
        // neighbouring pages could repeat or skip a row.
        QSqlQuery query = prepared(db,
                                   QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM saved_files") +
                                       filter.where + QStringLiteral(" ORDER BY saved_at DESC, id DESC LIMIT ? OFFSET ?"),
                                   values);
        // Has to be set before the query runs; the rows are read once from first to last, so the
        // driver need not keep them for going back.
        query.setForwardOnly(true);
        execPrepared(query);
        QList<SavedFileRecord> records;
        while (query.next()) records.append(recordAt(query));
        return records;
    });
}

QCoro::Task<int> SavedFilesRepository::count(SavedFilesQuery q) {
    return m_database->run<int>([q = std::move(q)](QSqlDatabase& db) {
        // The same filter as in list(), but without limit and offset: the result is the total over
        // all pages.
        const Filter filter = filterOf(q);
        QSqlQuery query = prepared(db, QStringLiteral("SELECT COUNT(*) FROM saved_files") + filter.where, filter.values);
        execPrepared(query);
        return query.next() ? query.value(0).toInt() : 0;
    });
}

QCoro::Task<QStringList> SavedFilesRepository::platforms() {
    return m_database->run<QStringList>(
        [](QSqlDatabase& db) { return distinctValues(db, QStringLiteral("platform")); });
}

QCoro::Task<QStringList> SavedFilesRepository::kinds() {
    return m_database->run<QStringList>(
        [](QSqlDatabase& db) { return distinctValues(db, QStringLiteral("kind")); });
}

QCoro::Task<> SavedFilesRepository::remove(qint64 id) {
    return m_database->execute([id](QSqlDatabase& db) {
        // Only the row goes, not the file at its path. An id that does not exist deletes nothing
        // and is no error.
        QSqlQuery query = prepared(db, QStringLiteral("DELETE FROM saved_files WHERE id = ?"), {id});
        execPrepared(query);
    });
}

QCoro::Task<> SavedFilesRepository::clear() {
    return m_database->execute([](QSqlDatabase& db) {
        QSqlQuery query = prepared(db, QStringLiteral("DELETE FROM saved_files"), {});
        execPrepared(query);
    });
}

// Product, kind, platform, template, asset and job stay empty here for the caller to fill in.
SavedFileRecord describeSavedFile(const QString& path, const QByteArray& bytes, QSize pixelSize,
                                  const ExportPreset& preset) {
    SavedFileRecord record;
    record.savedAt = QDateTime::currentDateTime();
    record.path = path;
    record.bytes = bytes.size();
    // A default QSize is -1 by -1 and counts as not given, while 0 by 0 is valid to Qt and is kept
    // as passed.
    if (!pixelSize.isValid()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        pixelSize = QImageReader(&buffer).size();  // the header only
    }
    // When the header could not be read either, the size stays invalid and the record is still
    // made.
    record.pixelSize = pixelSize.isValid() ? pixelSize : QSize();
    record.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    record.presetId = preset.id;
    // In the source language whatever is spoken, so a record reads the same in either; the page
    // translates a built-in preset's name and the summary's size when it shows them.
    record.presetName = preset.name;
    record.presetSummary = preset.recordedSummary();
    return record;
}

// The parameters are taken by value because the coroutine's frame must own them across the
// suspension; references could dangle by the time it resumes.
QCoro::Task<> recordSavedFile(std::shared_ptr<SavedFilesRepository> repository, SavedFileRecord record) {
    if (!repository) co_return;
    try {
        co_await repository->add(std::move(record));
    } catch (const std::exception&) {
        // The SQL error itself has already been logged where the statement failed, so this line
        // only states the consequence.
        AppLogger::instance().error(QStringLiteral("saved files: a save could not be recorded"));
    }
}

const Provider<SavedFilesRepository> savedFilesRepositoryProvider("savedFilesRepository", [](ProviderContainer& c) {
    return std::make_shared<SavedFilesRepository>(c.read(localDatabaseProvider));
});

}  // namespace kestrova
