#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <variant>

namespace kestrova {

// Time limits of one request: establishing the connection, sending the body (between two
// chunks written) and receiving the answer (between two chunks read).
struct Timeouts {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds send{30'000};
    std::chrono::milliseconds receive{30'000};
};

struct MultipartField {
    QString name;
    QString value;
};
struct MultipartFile {
    QString name;      // form field
    QString filePath;  // streamed from disk
    QString fileName;  // as the service sees it
    QString mimeType;
};
// A multipart form, built anew for each send so a retried upload streams the file again.
struct MultipartForm {
    QList<MultipartField> fields;
    QList<MultipartFile> files;
};

using RequestBody = std::variant<std::monostate, QByteArray, MultipartForm>;

// The most an answer read into memory may hold; bigger files go to disk (FileDownload).
inline constexpr qint64 kMaxAnswerBytes = 32LL * 1024 * 1024;

// What one HTTP exchange ended with.
struct HttpResult {
    int status = 0;  // 0 when no answer arrived
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    bool timedOut = false;
    bool cancelled = false;
    bool fileUnreadable = false;
    bool tooLarge = false;  // the answer passed the size limit and was cut off
    qint64 limitBytes = 0;
    QByteArray validator;  // the answer's ETag, as sent

    [[nodiscard]] bool isSuccess() const { return !timedOut && !cancelled && !tooLarge && error == QNetworkReply::NoError && status >= 200 && status <= 299; }
    // No answer because the connection failed or timed out.
    [[nodiscard]] bool isConnectionFailure() const;
};

// Sends one request and waits for its end without blocking the event loop. An answer of more
// than `maxAnswerBytes` is aborted as soon as it passes the limit (or announces it).
QCoro::Task<HttpResult> performExchange(QNetworkAccessManager* manager, QNetworkRequest request, QByteArray method,
                                        RequestBody body, Timeouts timeouts, qint64 maxAnswerBytes = kMaxAnswerBytes);

// Exchanges started and not yet ended, in this process: none may outlive the program's shutdown.
[[nodiscard]] int exchangesInFlight();

// Counts one running exchange in exchangesInFlight() for as long as it lives.
class CountedExchange {
public:
    CountedExchange();
    ~CountedExchange();
    CountedExchange(const CountedExchange&) = delete;
    CountedExchange& operator=(const CountedExchange&) = delete;
};

}  // namespace kestrova
