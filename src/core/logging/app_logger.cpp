/*
 * Stamps each log message with local time and a level, then hands it to the crash record, the
 * attached file and either the sink or the console. One shared instance holds these targets under
 * a mutex; a write copies them under the lock and uses them after releasing it. A scoped
 * attachment sets the file and the console for its lifetime.
 */
#include "core/logging/app_logger.h"

#include <QDateTime>

#include <cstdio>
#include <utility>

#include "core/logging/crash_records.h"
#include "core/logging/log_file.h"

namespace kestrova {

AppLogger& AppLogger::instance() {
    static AppLogger logger;
    return logger;
}

void AppLogger::error(const QString& message) { write(Level::error, message); }
void AppLogger::info(const QString& message) { write(Level::info, message); }
void AppLogger::debug(const QString& message) { write(Level::debug, message); }

void AppLogger::setSink(Sink sink) {
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

bool AppLogger::setConsole(bool on) {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_console, on);
}

// The former writer is flushed after the lock is released, so other threads can log while this one
// waits for the disk.
void AppLogger::attachFile(std::shared_ptr<LogFileWriter> file) {
    std::shared_ptr<LogFileWriter> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_file, std::move(file));
    }
    if (previous) previous->flush();
}

void AppLogger::flush() {
    std::shared_ptr<LogFileWriter> file;
    {
        std::lock_guard lock(m_mutex);
        file = m_file;
    }
    if (file) file->flush();
}

// Works on copies, so a sink may call back into the logger without locking the mutex twice; a call
// already past the lock still uses the former sink.
void AppLogger::write(Level level, const QString& message) {
    Sink sink;
    std::shared_ptr<LogFileWriter> file;
    bool console = false;
    {
        std::lock_guard lock(m_mutex);
        sink = m_sink;
        file = m_file;
        console = m_console;
    }
    const char* tag = level == Level::error ? "ERROR" : level == Level::info ? "INFO " : "DEBUG";
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8() +
                            ' ' + tag + ' ' + message.toUtf8();
    rememberForCrashRecord(line.constData(), std::size_t(line.size()));
    if (file) file->append(line);
    if (sink) {
        sink(level, message);
    } else if (console) {
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

LogFileAttachment::LogFileAttachment(std::shared_ptr<LogFileWriter> file, bool console)
    : m_file(std::move(file)), m_consoleBefore(AppLogger::instance().setConsole(console)) {
    AppLogger::instance().attachFile(m_file);
}

// Detaching flushes the file before the console setting returns. A file attached earlier is not
// put back.
LogFileAttachment::~LogFileAttachment() {
    AppLogger::instance().attachFile(nullptr);
    AppLogger::instance().setConsole(m_consoleBefore);
}

}  // namespace kestrova
