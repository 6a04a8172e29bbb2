/*
 * Keeps one SQLite connection on a single-thread pool and hands it work in order. open() queues
 * openHere(), which opens and checks the file, sets it aside once if a check fails, then applies
 * the missing schema steps. execute() first queues an open when none is running or done, then
 * sends the caller's function through runOn(), which carries an exception back to the awaiting
 * coroutine. The destructor closes the connection on that same thread and waits for it.
 */
#include "core/storage/local_database.h"

#include "core/async/guarded.h"

#include "core/logging/startup_trace.h"

#include <QDateTime>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/logging/app_logger.h"

namespace kestrova {

namespace {

// The failure of every query, for people; the driver's own words go only to the log.
DatabaseError queryFailed() {
    return DatabaseError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "本地记录读取失败，请重试。")));
}

// Each step brings the schema from the version before it to its own; a step is never edited once
// released, a change is a new step.
const QList<QStringList>& migrations() {
    // Step n sits at index n - 1. kSchemaVersion must match the length of this list, because
    // migrate() indexes it by version and would run past the end if the constant were raised
    // alone.
    static const QList<QStringList> steps{
        // 1: the record of every file the program saved.
        {QStringLiteral("CREATE TABLE saved_files ("
                        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " saved_at INTEGER NOT NULL,"
                        " product_id TEXT NOT NULL DEFAULT '',"
                        " product_name TEXT NOT NULL DEFAULT '',"
                        " kind TEXT NOT NULL DEFAULT '',"
                        " platform TEXT NOT NULL DEFAULT '',"
                        " template_name TEXT NOT NULL DEFAULT '',"
                        " preset_id TEXT NOT NULL DEFAULT '',"
                        " preset_name TEXT NOT NULL DEFAULT '',"
                        " preset_summary TEXT NOT NULL DEFAULT '',"
                        " path TEXT NOT NULL,"
                        " bytes INTEGER NOT NULL DEFAULT 0,"
                        " width INTEGER NOT NULL DEFAULT 0,"
                        " height INTEGER NOT NULL DEFAULT 0,"
                        " sha256 TEXT NOT NULL DEFAULT '',"
                        " asset_id TEXT NOT NULL DEFAULT '',"
                        " job_id TEXT NOT NULL DEFAULT '')"),
         QStringLiteral("CREATE INDEX saved_files_by_time ON saved_files(saved_at DESC, id DESC)")},
    };
    return steps;
}

// One statement; DatabaseError with the people's text, the driver's words logged.
void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        AppLogger::instance().error(QStringLiteral("local database: ") + query.lastError().text());
        throw queryFailed();
    }
}

int userVersion(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) throw queryFailed();
    return query.value(0).toInt();
}

// SQLite answers a single row "ok" for a sound file and rows describing the problems otherwise, so
// the first row decides.
bool passesQuickCheck(QSqlDatabase& db) {
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA quick_check")) && query.next() &&
           query.value(0).toString() == QLatin1String("ok");
}

// A new file reports version 0, so with kSchemaVersion 1 the loop runs once: it applies the step
// at index 0 and writes user_version = 1. A file already at 1 skips the loop.
void migrate(QSqlDatabase& db) {
    const int from = userVersion(db);
    for (int version = from + 1; version <= LocalDatabase::kSchemaVersion; ++version) {
        if (!db.transaction()) throw queryFailed();
        try {
            for (const QString& statement : migrations().at(version - 1)) exec(db, statement);
            exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit()) throw queryFailed();
    }
}

void keepToOwner(const QString& path) {
    if (QFileInfo::exists(path)) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

// Qt keeps connections in a process-wide table by name, so the object's address in hex keeps two
// live databases apart. The single thread must not expire, since Qt lets a connection be used only
// on the thread that made it.
LocalDatabase::LocalDatabase(QString path, QObject* parent)
    : QObject(parent),
      m_path(std::move(path)),
      m_connectionName(QStringLiteral("kestrova-local-%1").arg(quintptr(this), 0, 16)) {
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
}

LocalDatabase::~LocalDatabase() {
    // The connection belongs to the database's thread: it is closed there.
    const QString name = m_connectionName;
    m_thread.start([name] {
        if (QSqlDatabase::contains(name)) {
            // Passing false keeps Qt from reopening the file just to close it. The temporary
            // handle is gone by the end of this statement, as removeDatabase() requires.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    });
    m_thread.waitForDone();
}

QString LocalDatabase::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/kestrova.sqlite");
}

void LocalDatabase::moveAside(const QString& reason) {
    {
        // Closed before the renames, since Windows refuses to rename an open file.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    const QString aside =
        m_path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    AppLogger::instance().error(QStringLiteral("local database: moved aside (") + reason + QStringLiteral(")"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    // The write-ahead log may hold commits not yet in the main file, so it travels with it under
    // the matching name and cannot be picked up by the new database.
    QFile::rename(m_path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
    if (!QFile::rename(m_path, aside)) QFile::remove(m_path);
    m_movedAsideTo = QDir::toNativeSeparators(aside);
}

void LocalDatabase::openHere() {
    const bool inMemory = m_path.isEmpty();
    if (!inMemory) QDir().mkpath(QFileInfo(m_path).absolutePath());
    // A connection left by an earlier failed attempt is reused; adding the same name again would
    // replace it with a warning.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(inMemory ? QStringLiteral(":memory:") : m_path);
    const auto openChecked = [&db]() -> QString {
        if (!db.open()) return QStringLiteral("cannot open");
        if (!passesQuickCheck(db)) return QStringLiteral("integrity check failed");
        try {
            if (userVersion(db) > kSchemaVersion) return QStringLiteral("written by a newer version");
        } catch (const DatabaseError&) {
            return QStringLiteral("unreadable version");
        }
        return {};
    };
    QString problem = openChecked();
    // Only an existing file on disk can be set aside. The second openChecked() then starts from an
    // absent file, and a second failure is final for this attempt.
    if (!problem.isEmpty() && !inMemory && QFileInfo::exists(m_path)) {
        moveAside(problem);
        problem = openChecked();
    }
    if (!problem.isEmpty()) {
        AppLogger::instance().error(QStringLiteral("local database unavailable: ") + problem);
        return;
    }
    try {
        // These come before migrate() because SQLite ignores foreign_keys and refuses a switch to
        // WAL inside a transaction. foreign_keys is not stored in the file, so it is set on each
        // open.
        if (!inMemory) exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
        migrate(db);
    } catch (const DatabaseError&) {
        return;
    }
    if (!inMemory) keepToOwner(m_path);
    // Set last, so a true value means that the checks and the migration are done.
    m_available = true;
}

QCoro::Task<> LocalDatabase::open() {
    if (m_opening || m_available) co_return;
    m_opening = true;
    // The object may be destroyed before this coroutine resumes, so the members are touched again
    // only after the pointer is tested.
    QPointer self = this;
    co_await QtConcurrent::run(&m_thread, &LocalDatabase::openHere, this);
    startup_trace::mark("local database open");
    if (!self) co_return;
    m_opening = false;
    // Worded here, on the GUI thread, in the language spoken by now.
    if (!m_movedAsideTo.isEmpty()) {
        const QString aside = std::exchange(m_movedAsideTo, QString());
        Q_EMIT recovered(tr("本地保存记录文件无法读取，已另存为“%1”，并新建了记录文件。").arg(aside));
    }
}

namespace {
// Runs on the database's thread; the failure travels back to the caller.
void runOn(const QString& name, const std::function<void(QSqlDatabase&)>& work, std::exception_ptr* failure) {
    try {
        if (!QSqlDatabase::contains(name)) throw queryFailed();
        // False again: an implicit open here would skip the checks and the migration in
        // openHere().
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen()) throw queryFailed();
        work(db);
    } catch (...) {
        *failure = std::current_exception();
    }
}
}  // namespace

QCoro::Task<> LocalDatabase::execute(std::function<void(QSqlDatabase&)> work) {
    // Queued ahead of this work on the one thread.
    if (!m_opening && !m_available) runDetached(open());
    auto failure = std::make_shared<std::exception_ptr>();
    // The name is copied into the call, so runOn() needs nothing from this object. Exceptions go
    // through the shared slot because QtConcurrent would replace a type not derived from
    // QException with QUnhandledException.
    co_await QtConcurrent::run(&m_thread, &runOn, m_connectionName, std::move(work), failure.get());
    if (*failure) std::rethrow_exception(*failure);
}

}  // namespace kestrova
