#include "core/logging/app_logger.h"

#include <QDateTime>

#include <cstdio>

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

void AppLogger::write(Level level, const QString& message) {
    Sink sink;
    {
        std::lock_guard lock(m_mutex);
        sink = m_sink;
    }
    if (sink) {
        sink(level, message);
        return;
    }
    const char* tag = level == Level::error ? "ERROR" : level == Level::info ? "INFO " : "DEBUG";
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8() +
                            ' ' + tag + ' ' + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace kestrova
