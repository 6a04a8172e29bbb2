#include "core/network/file_download.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include "core/network/reply_end.h"
#include "core/network/reply_watchdog.h"
#include "core/platform/safe_files.h"
#include "core/security/sha256.h"

namespace kestrova {

namespace {

// Bytes moved from the reply to the file at a time, and held back by the reply at most: together
// they bound a download's memory, however fast the network and however slow the disk.
constexpr qint64 kChunkBytes = 256 * 1024;
constexpr qint64 kReplyBufferBytes = 256 * 1024;
constexpr qint64 kMaxRefusalBytes = 1024 * 1024;

// Why the download stopped the reply itself.
enum class Stop { none, cancelled, tooLarge, writeFailed, refused };

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// Moves the answer into the file and the hash as it arrives.
class FileSink : public QObject {
public:
    FileSink(QNetworkReply* reply, QFile& file, Sha256& hash, const DownloadOptions& options)
        : m_reply(reply),
          m_file(file),
          m_hash(hash),
          m_options(options),
          m_chunk(kChunkBytes, Qt::Uninitialized) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { readHeaders(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { take(); });
        if (options.cancel)
            connect(options.cancel.get(), &CancelHandle::cancelled, this, [this] { stop(Stop::cancelled); });
    }

    void take() {
        if (!m_reply) return;
        if (stopped == Stop::refused) return discardRefusal();
        // Only a successful answer is the file; a redirect's body is not.
        if (stopped != Stop::none ||
            !isSuccess(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
            return;
        bool moved = false;
        while (m_reply->bytesAvailable() > 0) {
            const qint64 n = m_reply->read(m_chunk.data(), m_chunk.size());
            if (n <= 0) break;
            if (m_options.maxBytes > 0 && received + n > m_options.maxBytes) return stop(Stop::tooLarge);
            if (m_file.write(m_chunk.constData(), n) != n) return stop(Stop::writeFailed);
            m_hash.update(m_chunk.constData(), n);
            received += n;
            moved = true;
        }
        if (moved && m_options.onProgress) m_options.onProgress(received, total);
    }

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
    QFile& m_file;
    Sha256& m_hash;
    const DownloadOptions& m_options;
    QByteArray m_chunk;
    qint64 m_discarded = 0;
};

DownloadStatus statusAfter(const QNetworkReply& reply, const ReplyWatchdog& watchdog, const FileSink& sink) {
    if (watchdog.fired()) return DownloadStatus::timedOut;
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
            return QStringLiteral("下载失败，请稍后重试。");
        case DownloadStatus::cancelled:
            return QStringLiteral("下载已取消。");
        case DownloadStatus::timedOut:
            return QStringLiteral("下载超时，请稍后重试。");
        case DownloadStatus::targetExists:
            return QStringLiteral("同名文件已存在，未覆盖。");
        case DownloadStatus::writeFailed:
            return kWriteFileFailedText;
        case DownloadStatus::tooLarge:
            return QStringLiteral("下载内容过大，已停止下载。");
        case DownloadStatus::checksumMismatch:
            return QStringLiteral("下载的文件校验未通过，已删除，请重新下载。");
    }
    return QStringLiteral("下载失败，请稍后重试。");
}

QCoro::Task<DownloadResult> streamToFile(QNetworkAccessManager* manager, QNetworkRequest request,
                                         QString targetPath, DownloadOptions options) {
    if (options.cancel && options.cancel->isCancelled()) co_return failure(DownloadStatus::cancelled);
    Sha256 hash;
    const QFileInfo target(targetPath);
    NewFile file = options.numberIfTaken ? createUniqueFile(target.path(), target.fileName())
                                         : createNewFile(targetPath);
    if (file.failure == NewFile::Failure::alreadyExists) co_return failure(DownloadStatus::targetExists);
    if (!file.ok()) co_return failure(DownloadStatus::writeFailed, kCannotCreateFileText);

    // Stored as sent: a transparently unpacked answer could grow far past what the server announced.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager->get(request);
    reply->setReadBufferSize(kReplyBufferBytes);
    ReplyWatchdog watchdog(reply,
                           Timeouts{options.connectTimeout, options.connectTimeout, options.receiveTimeout});
    FileSink sink(reply, *file.file, hash, options);
    if (!co_await ReplyEnd(reply)) {
        // The manager went away mid-download: the partial file goes, nothing else is touched.
        file.file->close();
        file.file->remove();
        co_return failure(DownloadStatus::cancelled);
    }
    sink.take();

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
