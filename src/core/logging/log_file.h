#pragma once
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "core/providers/provider_container.h"

namespace kestrova {

// How many log files are kept and how large each may grow before the next one starts.
struct LogRotation {
    std::int64_t maxBytes = 2 * 1024 * 1024;
    int files = 5;
};

// The per-user folder of the log files and crash records.
[[nodiscard]] QString defaultLogFolder();

// Where this run keeps its logs; start-up overrides it with the folder it opened.
struct LogFolder {
    QString path;
};
extern const Provider<LogFolder> logFolderProvider;

// Appends lines to "kestrova.log" in `folder` (owner-only) on a thread of its own, so the caller
// never waits for the disk. A file that would pass `maxBytes` moves to "kestrova.1.log", the older
// ones one number up; the oldest beyond `files` is deleted.
class LogFileWriter {
public:
    explicit LogFileWriter(QString folder, LogRotation rotation = {});
    // Writes what is queued, then stops.
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // One line, without its line break.
    void append(QByteArray line);
    // Returns once every line appended so far is in the file.
    void flush();

    [[nodiscard]] const QString& folder() const { return m_folder; }
    // "kestrova.log" for 0, "kestrova.<n>.log" for the older ones.
    [[nodiscard]] static QString fileName(int index);

private:
    void run();

    const QString m_folder;
    const LogRotation m_rotation;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<QByteArray> m_queue;
    std::uint64_t m_appended = 0;
    std::uint64_t m_done = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace kestrova
