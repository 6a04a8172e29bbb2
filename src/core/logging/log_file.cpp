/*
 * Moves log lines from the callers to disk through a queue and one worker thread. Appending queues
 * a line and wakes the worker, which takes the whole queue at once, writes it without holding the
 * lock and then counts it as done. Flushing waits for that count to reach the number appended. The
 * open file and its rotation belong to the worker alone, so they need no lock.
 */
#include "core/logging/log_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kestrova {

namespace {

constexpr auto kLogOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The open file and its size; reopened after every rotation.
class CurrentFile {
public:
    CurrentFile(const QString& folder, const LogRotation& rotation) : m_folder(folder), m_rotation(rotation) {}

    // A line is never split: with maxBytes 100 and 90 bytes on file, 20 more rotate first, while
    // 10 still fit. An empty file takes a line of any length. If the file cannot be opened, the
    // line is dropped and the next one tries again.
    void write(const QByteArray& bytes) {
        if (!m_file.isOpen() && !open()) return;
        if (m_file.size() > 0 && m_file.size() + bytes.size() > m_rotation.maxBytes) {
            rotate();
            if (!open()) return;
        }
        m_file.write(bytes);
    }
    void flush() {
        if (m_file.isOpen()) m_file.flush();
    }

private:
    QString path(int index) const { return m_folder + QLatin1Char('/') + LogFileWriter::fileName(index); }

    bool open() {
        m_file.setFileName(path(0));
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
        m_file.setPermissions(kLogOwnerOnly);
        return true;
    }
    // Works from the oldest down, since QFile::rename does not overwrite: with 5 files, number 4
    // is deleted, then 3 becomes 4, and so on until 0 becomes 1.
    void rotate() {
        m_file.close();
        const int last = std::max(m_rotation.files, 1) - 1;
        QFile::remove(path(last));
        for (int i = last - 1; i >= 0; --i) {
            if (QFile::exists(path(i))) QFile::rename(path(i), path(i + 1));
        }
        // One file only: the current one starts again.
        if (last == 0) QFile::remove(path(0));
    }

    const QString m_folder;
    const LogRotation m_rotation;
    QFile m_file;
};

}  // namespace

QString defaultLogFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
}

const Provider<LogFolder> logFolderProvider("logFolderProvider", [](ProviderContainer&) {
    return std::make_shared<LogFolder>(LogFolder{defaultLogFolder()});
});

QString LogFileWriter::fileName(int index) {
    return index == 0 ? QStringLiteral("kestrova.log") : QStringLiteral("kestrova.%1.log").arg(index);
}

LogFileWriter::LogFileWriter(QString folder, LogRotation rotation) : m_folder(std::move(folder)), m_rotation(rotation) {
    QDir().mkpath(m_folder);
    // The owner needs the execute permission to enter the folder.
    QFile::setPermissions(m_folder, kLogOwnerOnly | QFileDevice::ExeOwner);
    m_thread = std::thread([this] { run(); });
}

LogFileWriter::~LogFileWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void LogFileWriter::append(QByteArray line) {
    line.append('\n');
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(line));
        ++m_appended;
    }
    m_wake.notify_one();
}

void LogFileWriter::flush() {
    std::unique_lock lock(m_mutex);
    // Fixed before the wait, so lines appended by other threads meanwhile do not prolong it.
    const std::uint64_t target = m_appended;
    m_written.wait(lock, [&] { return m_done >= target; });
}

void LogFileWriter::run() {
    CurrentFile file(m_folder, m_rotation);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Ends only on an empty queue, so lines queued before destruction are still written.
        if (m_queue.empty() && m_stopping) break;
        std::deque<QByteArray> batch;
        batch.swap(m_queue);
        lock.unlock();
        for (const QByteArray& line : batch) file.write(line);
        // Out of the process at once: a crash loses nothing already handed over.
        file.flush();
        lock.lock();
        m_done += batch.size();
        m_written.notify_all();
    }
}

}  // namespace kestrova
