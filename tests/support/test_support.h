/*
 * Lets synchronous tests wait for coroutines and read the log. await() hands its task to a driver
 * coroutine, which stores the value or exception in await()'s own locals and quits the loop;
 * await() then returns or rethrows.
 */
#pragma once
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <QEventLoop>

#include <exception>
#include <mutex>
#include <optional>

#include "core/logging/app_logger.h"

namespace kestrova::testkit {

namespace detail {
// The references point into await()'s frame, which stays alive because await() returns only after
// done is set.
template <class T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& error, bool& done,
                    QEventLoop& loop) {
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
inline QCoro::Task<> driveVoid(QCoro::Task<> task, std::exception_ptr& error, bool& done, QEventLoop& loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
}  // namespace detail

// Runs a task to its end on a local event loop and rethrows what it failed with (tests only).
template <class T>
T await(QCoro::Task<T>&& task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::drive(std::move(task), result, error, done, loop);
    // QCoro tasks start eagerly, so one that never suspends has finished by now. Its quit() came
    // before exec() and had no effect, so entering the loop would hang.
    if (!done) loop.exec();
    // Must precede the dereference below, since a failed task leaves result empty.
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}
// Separate because std::optional<void> is not a valid type.
inline void await(QCoro::Task<>&& task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::driveVoid(std::move(task), error, done, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

// Captures what the program logs while it lives.
class LogCapture {
public:
    LogCapture() {
        AppLogger::instance().setSink([this](AppLogger::Level level, const QString& message) {
            std::lock_guard lock(m_mutex);
            const char* tag = level == AppLogger::Level::error ? "error" : level == AppLogger::Level::info ? "info" : "debug";
            m_lines << QString::fromLatin1(tag) + QLatin1Char(' ') + message;
        });
    }
    // Sets an empty sink, not the previous one, so captures should not be nested.
    ~LogCapture() { AppLogger::instance().setSink({}); }
    [[nodiscard]] QStringList lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

}  // namespace kestrova::testkit

// Failure messages show texts, not byte dumps.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
