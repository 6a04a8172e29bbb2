/*
 * Runs one HTTP request as a coroutine and gathers its outcome in an HttpResult. performExchange
 * chooses the send call by the kind of body, puts a watchdog and a collector on the reply, and
 * suspends until the reply ends. The collector appends straight into the result's body during that
 * wait; status, error and flags are read only afterwards. An atomic counter shared by the whole
 * process tracks the exchanges still running.
 */
#include "core/network/http_exchange.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QPointer>

#include <atomic>

#include "core/logging/startup_trace.h"
#include "core/network/reply_end.h"
#include "core/network/reply_watchdog.h"

namespace kestrova {

bool HttpResult::isConnectionFailure() const {
    // A timeout counts even if a status had already arrived. The error codes below count only with
    // status 0, so a connection closed midway through a 200 answer gives false.
    if (timedOut) return true;
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return status == 0;
        default:
            return false;
    }
}

namespace {

// Reads the answer as it arrives, so an oversized one is stopped early instead of buffered whole.
class AnswerCollector : public QObject {
public:
    AnswerCollector(QNetworkReply* reply, qint64 limit, QByteArray& sink) : m_reply(reply), m_limit(limit), m_sink(sink) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            // A length equal to the limit passes: with a limit of 1000, 1000 is read and 1001
            // stops. An answer that announces no length is caught only by the count in take().
            if (length.isValid() && length.toLongLong() > m_limit) stop();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] { take(); });
    }
    void take() {
        // The abort is queued, so more data can arrive after stop(); without this check it would
        // refill the emptied sink.
        if (tooLarge || !m_reply) return;
        m_sink += m_reply->readAll();
        if (m_sink.size() > m_limit) stop();
    }
    bool tooLarge = false;

private:
    void stop() {
        // performExchange reads this flag to tell an oversized answer from a cancelled one, since
        // both end in an aborted reply.
        tooLarge = true;
        m_sink.clear();
        m_sink.squeeze();
        // Aborting inside the reply's own signal finishes it under our feet: do it next.
        if (m_reply) QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
    QPointer<QNetworkReply> m_reply;
    qint64 m_limit;
    QByteArray& m_sink;
};

QHttpMultiPart* buildMultipart(const MultipartForm& form, bool& unreadable) {
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& field : form.fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(field.name));
        part.setBody(field.value.toUtf8());
        multipart->append(part);
    }
    for (const auto& file : form.files) {
        // The form owns the file, so deleting the form also closes it. The file must stay open
        // until the send is over, because its content is read while sending.
        auto* device = new QFile(file.filePath, multipart);
        if (!device->open(QIODevice::ReadOnly)) {
            // The loop goes on, but the form now lacks a file and must not be sent; the caller
            // checks the flag and deletes it.
            unreadable = true;
            continue;
        }
        QHttpPart part;
        // Quotes and line breaks in a name must not break the header.
        QString safeName = file.fileName;
        safeName.replace(QLatin1Char('"'), QLatin1Char('_')).replace(QLatin1Char('\r'), QLatin1Char('_'))
            .replace(QLatin1Char('\n'), QLatin1Char('_'));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.name, safeName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.mimeType);
        part.setBodyDevice(device);
        multipart->append(part);
    }
    return multipart;
}

}  // namespace

namespace {
std::atomic<int> g_exchangesInFlight{0};
}  // namespace

CountedExchange::CountedExchange() { ++g_exchangesInFlight; }
CountedExchange::~CountedExchange() { --g_exchangesInFlight; }

int exchangesInFlight() { return g_exchangesInFlight.load(); }

QCoro::Task<HttpResult> performExchange(QNetworkAccessManager* manager, QNetworkRequest request, QByteArray method,
                                        RequestBody body, Timeouts timeouts, qint64 maxAnswerBytes) {
    // Lives in the coroutine's frame, so the exchange stays counted while suspended and is counted
    // off on every return path.
    const CountedExchange counted;
    HttpResult result;
    QNetworkReply* reply = nullptr;
    if (auto* form = std::get_if<MultipartForm>(&body)) {
        bool unreadable = false;
        QHttpMultiPart* multipart = buildMultipart(*form, unreadable);
        if (unreadable) {
            delete multipart;
            // Nothing was sent, so status stays 0 and error stays NoError; this flag is what tells
            // the failure apart.
            result.fileUnreadable = true;
            result.errorText = QString::fromUtf8(QT_TRANSLATE_NOOP("kestrova::Errors", "无法读取要上传的文件。"));
            co_return result;
        }
        reply = manager->sendCustomRequest(request, method, multipart);
        // The form must outlive the sending, so it is deleted together with the reply.
        multipart->setParent(reply);
    } else if (auto* bytes = std::get_if<QByteArray>(&body)) {
        reply = manager->sendCustomRequest(request, method, *bytes);
    } else if (method == "POST" || method == "PUT") {
        // An empty body still carries its length, as servers expect of these methods.
        reply = manager->sendCustomRequest(request, method, QByteArray());
    } else {
        reply = manager->sendCustomRequest(request, method);
    }
    startup_trace::mark("request sent");

    ReplyWatchdog watchdog(reply, timeouts);
    AnswerCollector collector(reply, maxAnswerBytes, result.body);
    const bool answered = co_await ReplyEnd(reply);
    startup_trace::mark("request ended");
    if (!answered) {
        // The manager went away with the request unanswered: nothing to read, nobody to tell.
        result.error = QNetworkReply::OperationCanceledError;
        result.cancelled = true;
        co_return result;
    }
    // Fetches bytes still in the reply after its last readyRead. This can still pass the limit, so
    // it comes before tooLarge is read.
    collector.take();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.validator = reply->rawHeader("ETag");
    result.errorText = reply->errorString();
    result.tooLarge = collector.tooLarge;
    result.limitBytes = maxAnswerBytes;
    result.timedOut = watchdog.fired();
    // Stopping an oversized answer also ends in OperationCanceledError, so the timeout and the
    // limit are ruled out first and cancelled is left for other aborts.
    result.cancelled = !watchdog.fired() && !collector.tooLarge && reply->error() == QNetworkReply::OperationCanceledError;
    // Deferred, since the watchdog and the collector stay attached to the reply until the
    // coroutine's locals are destroyed.
    reply->deleteLater();
    co_return result;
}

}  // namespace kestrova
