#pragma once
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace kestrova {

class LogFileWriter;

// The process-wide log writer: every record goes to the console (development), to the log file
// once one is attached, and to the last lines a crash record keeps.
class AppLogger {
public:
    enum class Level { error, info, debug };
    using Sink = std::function<void(Level, const QString&)>;

    [[nodiscard]] static AppLogger& instance();

    void error(const QString& message);
    void info(const QString& message);
    void debug(const QString& message);

    // Replaces the console with another writer (tests); an empty sink restores the console.
    // The log file, when attached, still gets every record.
    void setSink(Sink sink);
    // Whether records reach the console when no sink replaces it; gives the former setting.
    bool setConsole(bool on);
    // Every record from now on is also appended to `file`; nullptr detaches the one attached.
    void attachFile(std::shared_ptr<LogFileWriter> file);
    // Waits until the attached file holds every record written so far.
    void flush();

private:
    AppLogger() = default;
    void write(Level level, const QString& message);

    std::mutex m_mutex;
    Sink m_sink;
    bool m_console = true;
    std::shared_ptr<LogFileWriter> m_file;
};

// Attaches a log file for its own lifetime, with the console on or off beside it; afterwards the
// console is as it was and everything written meanwhile is in the file.
class LogFileAttachment {
public:
    LogFileAttachment(std::shared_ptr<LogFileWriter> file, bool console);
    ~LogFileAttachment();
    LogFileAttachment(const LogFileAttachment&) = delete;
    LogFileAttachment& operator=(const LogFileAttachment&) = delete;

    [[nodiscard]] LogFileWriter& file() const { return *m_file; }

private:
    std::shared_ptr<LogFileWriter> m_file;
    bool m_consoleBefore;
};

}  // namespace kestrova
