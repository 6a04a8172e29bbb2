#include "core/network/file_download.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFuture>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/network/reply_end.h"
#include "core/network/reply_watchdog.h"
#include "core/platform/safe_files.h"
#include "core/security/sha256.h"

namespace kestrova {

namespace {

// Bytes taken from the reply at a time and waiting for the disk at most. The reply reads the network
// unlimited (Qt's read limit cost a fifth of the speed over loopback at 2 MiB, a tenth at 16 MiB)
// until it holds kThrottleBytes the writer could not take; from then on it is held to
// kReplyBufferBytes. Together they bound a download's memory, however slow the disk.
constexpr qint64 kChunkBytes = 1024 * 1024;
constexpr qint64 kQueueBytes = 4 * 1024 * 1024;
constexpr qint64 kThrottleBytes = 4 * 1024 * 1024;
constexpr qint64 kReplyBufferBytes = 2 * 1024 * 1024;
constexpr qint64 kMaxRefusalBytes = 1024 * 1024;

// Why the download stopped the reply itself.
enum class Stop { none, cancelled, tooLarge, writeFailed, refused };

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// Writes and hashes on a thread of its own, so the GUI thread only moves pieces out of the reply.
// `wake` is called on that thread when room frees up after the queue was full, or a write failed.
class DiskWriter {
public:
    DiskWriter(QFile& file, Sha256& hash, std::function<void()> wake)
        : m_file(file), m_hash(hash), m_wake(std::move(wake)) {
        m_done.start();
        m_thread = std::thread([this] { run(); });
    }
    ~DiskWriter() {
        (void)finish();
        m_thread.join();
    }
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

    void push(QByteArray piece) {
        {
            const std::lock_guard lock(m_mutex);
            m_queuedBytes += piece.size();
            m_queue.push_back(std::move(piece));
        }
        m_changed.notify_one();
    }
    [[nodiscard]] bool full() const {
        const std::lock_guard lock(m_mutex);
        return m_queuedBytes >= kQueueBytes;
    }
    [[nodiscard]] bool failed() const { return m_failed.load(); }
    // Drops what still waits: the download stopped and its file goes.
    void discard() {
        const std::lock_guard lock(m_mutex);
        for (const QByteArray& piece : m_queue) m_queuedBytes -= piece.size();
        m_queue.clear();
    }
    // Done once everything pushed so far is written (or dropped); nothing may be pushed after.
    QFuture<void> finish() {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_one();
        return m_done.future();
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty()) break;
            const QByteArray piece = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            // After a failed write the rest is only counted off: the file is going anyway.
            bool failedNow = false;
            if (!m_failed.load()) {
                if (m_file.write(piece) == piece.size()) {
                    m_hash.update(piece);
                } else {
                    m_failed = true;
                    failedNow = true;
                }
            }
            lock.lock();
            const bool wasFull = m_queuedBytes >= kQueueBytes;
            m_queuedBytes -= piece.size();
            if (failedNow || (wasFull && m_queuedBytes < kQueueBytes)) m_wake();
        }
        lock.unlock();
        m_done.finish();
    }

    QFile& m_file;
    Sha256& m_hash;
    std::function<void()> m_wake;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    qint64 m_queuedBytes = 0;
    bool m_closing = false;
    std::atomic<bool> m_failed{false};
    QPromise<void> m_done;
    std::thread m_thread;
};

// Moves the answer out of the reply as it arrives, to be written and hashed on the writer's thread.
class FileSink : public QObject {
public:
    FileSink(QNetworkReply* reply, QFile& file, Sha256& hash, const DownloadOptions& options)
        : m_reply(reply),
          m_options(options),
          m_writer(file, hash, [this] { QMetaObject::invokeMethod(this, [this] { take(); }, Qt::QueuedConnection); }) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { readHeaders(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { take(); });
        if (options.cancel)
            connect(options.cancel.get(), &CancelHandle::cancelled, this, [this] { stop(Stop::cancelled); });
    }

    // While the writer's queue is full the rest stays in the reply, whose buffer then fills and
    // holds the network back; `all` takes it regardless (the reply has ended, so it is bounded).
    void take(bool all = false) {
        if (!m_reply) return;
        if (stopped == Stop::refused) return discardRefusal();
        // Only a successful answer is the file; a redirect's body is not.
        if (stopped != Stop::none ||
            !isSuccess(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
            return;
        if (m_writer.failed()) return stop(Stop::writeFailed);
        bool moved = false;
        bool tooLarge = false;
        while (m_reply->bytesAvailable() > 0 && (all || !m_writer.full())) {
            QByteArray piece = m_reply->read(std::min(m_reply->bytesAvailable(), kChunkBytes));
            if (piece.isEmpty()) break;
            if (m_options.maxBytes > 0 && received + piece.size() > m_options.maxBytes) {
                tooLarge = true;
                break;
            }
            received += piece.size();
            m_writer.push(std::move(piece));
            moved = true;
        }
        if (!all && !tooLarge) pace();
        // What was taken before a stop is reported too: the progress never skips a piece.
        if (moved && m_options.onProgress) m_options.onProgress(received, total);
        if (tooLarge) stop(Stop::tooLarge);
    }

    // Done once every piece taken is on disk; after a stop what waits is dropped.
    QFuture<void> finishWriting() {
        if (stopped != Stop::none) m_writer.discard();
        return m_writer.finish();
    }
    [[nodiscard]] bool writeFailed() const { return m_writer.failed(); }

    Stop stopped = Stop::none;
    qint64 received = 0;
    qint64 total = -1;

private:
    void readHeaders() {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status <= 399) return;  // a redirect on its way
        if (!isSuccess(status)) {
            // Left to end by itself: Qt warns when a reply it is failing already is aborted too.
            stopped = Stop::refused;
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        total = length.isValid() ? length.toLongLong() : -1;
        if (m_options.maxBytes > 0 && total > m_options.maxBytes) stop(Stop::tooLarge);
    }

    // Holds the network back once the disk fell behind, for the rest of the download: Qt counts what
    // a limited reply handed over, and lifting the limit and setting it again lets that count drift,
    // so a slow disk would grow the reply a little more each time.
    void pace() {
        if (m_throttled || m_reply->bytesAvailable() < kThrottleBytes) return;
        m_throttled = true;
        m_reply->setReadBufferSize(kReplyBufferBytes);
    }

    // The body of a refusal is read and dropped; an endless one is cut off.
    void discardRefusal() {
        m_discarded += m_reply->skip(m_reply->bytesAvailable());
        if (m_discarded > kMaxRefusalBytes) abortSoon();
    }

    void stop(Stop why) {
        // A cancel also cuts a refusal short; the first other reason stands.
        if (stopped != Stop::none && !(stopped == Stop::refused && why == Stop::cancelled)) return;
        stopped = why;
        abortSoon();
    }

    // Aborting finishes the reply at once, which would end the download, and this sink with it,
    // inside its own handler: the abort waits for the event loop.
    void abortSoon() {
        if (!m_reply) return;
        QMetaObject::invokeMethod(
            m_reply.data(),
            [reply = m_reply] {
                if (reply && !reply->isFinished()) reply->abort();
            },
            Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> m_reply;
    const DownloadOptions& m_options;
    qint64 m_discarded = 0;
    bool m_throttled = false;
    // Last: its thread is joined before anything it calls back into goes.
    DiskWriter m_writer;
};

DownloadStatus statusAfter(const QNetworkReply& reply, const ReplyWatchdog& watchdog, const FileSink& sink) {
    if (watchdog.fired()) return DownloadStatus::timedOut;
    if (sink.writeFailed()) return DownloadStatus::writeFailed;
    switch (sink.stopped) {
        case Stop::cancelled:
            return DownloadStatus::cancelled;
        case Stop::tooLarge:
            return DownloadStatus::tooLarge;
        case Stop::writeFailed:
            return DownloadStatus::writeFailed;
        case Stop::refused:
            return DownloadStatus::failed;
        case Stop::none:
            break;
    }
    const bool delivered = reply.error() == QNetworkReply::NoError &&
                           isSuccess(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    return delivered ? DownloadStatus::completed : DownloadStatus::failed;
}

DownloadResult failure(DownloadStatus status, QString message = {}) {
    DownloadResult result;
    result.status = status;
    result.message = message.isEmpty() ? downloadMessage(status) : message;
    return result;
}

}  // namespace

void CancelHandle::cancel() {
    if (m_cancelled) return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

QString downloadMessage(DownloadStatus status) {
    switch (status) {
        case DownloadStatus::completed:
            return {};
        case DownloadStatus::failed:
            return QCoreApplication::translate("kestrova::Errors", "下载失败，请稍后重试。");
        case DownloadStatus::cancelled:
            return QCoreApplication::translate("kestrova::Errors", "下载已取消。");
        case DownloadStatus::timedOut:
            return QCoreApplication::translate("kestrova::Errors", "下载超时，请稍后重试。");
        case DownloadStatus::targetExists:
            return QCoreApplication::translate("kestrova::Errors", "同名文件已存在，未覆盖。");
        case DownloadStatus::writeFailed:
            return writeFileFailedText();
        case DownloadStatus::tooLarge:
            return QCoreApplication::translate("kestrova::Errors", "下载内容过大，已停止下载。");
        case DownloadStatus::checksumMismatch:
            return QCoreApplication::translate("kestrova::Errors", "下载的文件校验未通过，已删除，请重新下载。");
    }
    return QCoreApplication::translate("kestrova::Errors", "下载失败，请稍后重试。");
}

QCoro::Task<DownloadResult> streamToFile(QNetworkAccessManager* manager, QNetworkRequest request,
                                         QString targetPath, DownloadOptions options) {
    if (options.cancel && options.cancel->isCancelled()) co_return failure(DownloadStatus::cancelled);
    Sha256 hash;
    const QFileInfo target(targetPath);
    NewFile file = options.numberIfTaken ? createUniqueFile(target.path(), target.fileName())
                                         : createNewFile(targetPath);
    if (file.failure == NewFile::Failure::alreadyExists) co_return failure(DownloadStatus::targetExists);
    if (!file.ok()) co_return failure(DownloadStatus::writeFailed, cannotCreateFileText());

    // Stored as sent: a transparently unpacked answer could grow far past what the server announced.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager->get(request);
    ReplyWatchdog watchdog(reply,
                           Timeouts{options.connectTimeout, options.connectTimeout, options.receiveTimeout});
    FileSink sink(reply, *file.file, hash, options);
    if (!co_await ReplyEnd(reply)) {
        // The manager went away mid-download: the partial file goes, nothing else is touched.
        sink.stopped = Stop::cancelled;
        co_await sink.finishWriting();
        file.file->close();
        file.file->remove();
        co_return failure(DownloadStatus::cancelled);
    }
    sink.take(true);
    co_await sink.finishWriting();

    DownloadStatus status = statusAfter(*reply, watchdog, sink);
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    if (status == DownloadStatus::completed && !file.file->flush()) status = DownloadStatus::writeFailed;
    file.file->close();
    QByteArray sha256;
    if (status == DownloadStatus::completed) {
        sha256 = hash.finishHex();
        if (!options.expectedSha256.isEmpty() && options.expectedSha256.toLower() != sha256) {
            status = DownloadStatus::checksumMismatch;
        }
    }
    if (status != DownloadStatus::completed) {
        file.file->remove();
        DownloadResult failed = failure(status);
        failed.httpStatus = httpStatus;
        co_return failed;
    }
    DownloadResult result;
    result.status = status;
    result.filePath = file.path;
    result.bytes = sink.received;
    result.sha256 = sha256;
    result.httpStatus = httpStatus;
    co_return result;
}

}  // namespace kestrova
