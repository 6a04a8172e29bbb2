#pragma once
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/errors/app_error.h"

class QSqlDatabase;

namespace kestrova {

// A query that failed; its text is for people ("本地记录读取失败，请重试。"), the driver's own
// words go to the log only.
class DatabaseError : public AppError {
public:
    using AppError::AppError;
};

// The program's local store: one SQLite file in its data folder, owner-only, WAL journal, foreign
// keys on, its schema versioned in `PRAGMA user_version`. Every query runs on the database's own
// thread, one after another, so the GUI thread never waits for one and all writes come from one
// place.
class LocalDatabase : public QObject {
    Q_OBJECT

public:
    static constexpr int kSchemaVersion = 1;

    // `path` is the file; empty keeps the database in memory (a page made on its own, tests).
    explicit LocalDatabase(QString path = {}, QObject* parent = nullptr);
    // Waits for queued work, closes the connection.
    ~LocalDatabase() override;

    // "<app data folder>/kestrova.sqlite".
    [[nodiscard]] static QString defaultPath();
    [[nodiscard]] const QString& path() const { return m_path; }

    // Opens the file and migrates it to kSchemaVersion, on the database's thread; queries queued
    // meanwhile run after it. A query opens it when it is not open, nor opening; open() on an open
    // database does nothing. Never fails: a file that cannot be opened, fails its integrity check
    // or carries a newer schema is moved aside ("kestrova.sqlite.damaged-20261216-093000") and a
    // new one is started, and recovered() says so once; when not even a new file can be made the
    // database stays unavailable, the query fails with DatabaseError and the next one tries again.
    QCoro::Task<> open();
    [[nodiscard]] bool available() const { return m_available; }

    // Runs `work` with the connection on the database's thread and resumes the caller with its
    // result. A failure inside `work` (DatabaseError, or any exception) reaches the caller.
    template <class T>
    QCoro::Task<T> run(std::function<T(QSqlDatabase&)> work) {
        auto result = std::make_shared<std::optional<T>>();
        co_await execute(storeInto(result, std::move(work)));
        co_return std::move(**result);
    }
    QCoro::Task<> execute(std::function<void(QSqlDatabase&)> work);

Q_SIGNALS:
    // A damaged file was moved aside and a new one started; `notice` is the text to show.
    void recovered(const QString& notice);

private:
    // Made outside the coroutine, so no lambda type lives in its frame.
    template <class T>
    static std::function<void(QSqlDatabase&)> storeInto(std::shared_ptr<std::optional<T>> result,
                                                       std::function<T(QSqlDatabase&)> work) {
        return [result = std::move(result), work = std::move(work)](QSqlDatabase& db) { result->emplace(work(db)); };
    }
    void openHere();
    void moveAside(const QString& reason);

    QString m_path;
    QString m_connectionName;
    std::atomic<bool> m_available{false};  // set on the database's thread, read while it opens
    bool m_opening = false;  // on the GUI thread
    QString m_movedAsideTo;  // set on the database's thread by openHere(), told once by open()
    QThreadPool m_thread;  // one thread that never expires: the connection lives on it
};

}  // namespace kestrova
