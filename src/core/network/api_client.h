#pragma once
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/errors/app_error.h"
#include "core/json/json.h"
#include "core/network/file_download.h"
#include "core/network/http_exchange.h"
#include "core/network/validated_answers.h"

namespace kestrova {

struct AppConfig;
class AppPreferences;
class ExchangeThread;
class SecureTokenStorage;
class SessionInvalidationNotifier;

// Per-call settings of postJson.
struct RequestOptions {
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    QMap<QByteArray, QByteArray> headers;
};

// The answer of an upload, for the caller to unwrap.
struct RawResponse {
    int statusCode = 0;
    QByteArray body;
};

// The only road to the content service: base URL, bearer token with single-flight renewal on
// 401, envelope unwrapping, and one error type (ApiException) with scrubbed messages.
class ApiClient : public QObject, public std::enable_shared_from_this<ApiClient> {
    Q_OBJECT
public:
    ApiClient(std::shared_ptr<AppConfig> config, std::shared_ptr<AppPreferences> preferences,
              std::shared_ptr<SecureTokenStorage> tokenStorage,
              std::shared_ptr<SessionInvalidationNotifier> invalidationNotifier);
    ~ApiClient() override;

    QCoro::Task<Json> getJson(QString path, QUrlQuery queryParameters = {});
    // A GET for a poll: with a `validator` from an earlier answer it is sent as If-None-Match, and a
    // 304 comes back unchanged. A service that sends no validators gets a plain GET. The body comes
    // back unread, so the caller can read it off the GUI thread (`unwrapBody`). The request is
    // prepared, renewed and mapped here as any other, but exchanged on a thread of its own.
    QCoro::Task<Conditional<QByteArray>> getIfChanged(QString path, QByteArray validator,
                                                      QUrlQuery queryParameters = {});
    QCoro::Task<Json> postJson(QString path, Json data, RequestOptions options = {});
    QCoro::Task<Json> putJson(QString path, Json data);
    QCoro::Task<Json> deleteJson(QString path);
    QCoro::Task<Json> postPublicJson(QString path, QString bearerToken, Json body);
    QCoro::Task<Json> postRawJson(QString path, Json body, std::optional<QString> bearerToken = std::nullopt);
    QCoro::Task<RawResponse> upload(QString path, MultipartForm formData);
    // A picture or file read into memory; larger files stream to disk through FileDownload.
    QCoro::Task<QByteArray> downloadBytes(QString url, RequestOptions options = {});
    static constexpr qint64 kMaxDownloadBytes = 128LL * 1024 * 1024;
    // A file of any size streamed to `targetPath` (see streamToFile), renewing the session once on
    // 401. The bearer token goes along only to the API's own origin, and then redirects stay within it.
    QCoro::Task<DownloadResult> downloadToFile(QString url, QString targetPath, DownloadOptions options = {});

    // The effective base URL, always ending in "/".
    [[nodiscard]] QString baseUrl() const;
    // Closes both HTTP clients; requests in flight end with an error.
    void dispose();

    // The payload of an envelope, or the ApiException it carries.
    [[nodiscard]] static Json unwrap(const Json& body);
    [[nodiscard]] static Json unwrapBody(const QByteArray& body);
    // An answer's body as JSON: discarded when it is not JSON; an ApiException when it nests too deep.
    [[nodiscard]] static Json parseAnswer(const QByteArray& body);
    [[nodiscard]] static QString normalizePath(const QString& path);

private:
    enum class Client { main, plain };
    struct Request {
        Client client = Client::main;
        QByteArray method;
        QString path;  // normalised, or an absolute address for downloads
        bool absolute = false;
        QUrlQuery query;
        RequestBody body;
        QMap<QByteArray, QByteArray> headers;
        Timeouts timeouts;
        bool retried = false;
        bool wantsJson = true;
        bool conditional = false;  // a 304 is an answer, not a failure
        bool offThread = false;    // exchanged on m_exchangeThread (polls)
        qint64 maxAnswerBytes = kMaxAnswerBytes;
    };

    // A request with the configured time limits.
    [[nodiscard]] Request newRequest() const;
    QCoro::Task<HttpResult> execute(Request request);
    QCoro::Task<HttpResult> send(Request& request);
    // The request as it goes on the wire, with the stored token where the rules allow it.
    QCoro::Task<QNetworkRequest> prepare(Request& request);
    [[nodiscard]] Request downloadRequest(const QString& url) const;
    QCoro::Task<> refreshSession(QString failedToken);
    QCoro::Task<> renew(QString token);
    QCoro::Task<> invalidateSession();
    [[nodiscard]] bool shouldRefresh(const Request& request, const HttpResult& result) const;
    [[nodiscard]] QUrl urlFor(const Request& request) const;
    [[nodiscard]] bool sameOriginAsApi(const QUrl& url) const;
    [[nodiscard]] static ApiException exceptionFromFailure(const HttpResult& result);
    [[nodiscard]] static ApiException describeFailure(const HttpResult& result);
    static Json jsonBodyOrThrow(const HttpResult& result);

    std::shared_ptr<AppConfig> m_config;
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<SecureTokenStorage> m_tokenStorage;
    std::shared_ptr<SessionInvalidationNotifier> m_notifier;
    bool m_debugLogging = false;
    std::unique_ptr<QNetworkAccessManager> m_mainClient;
    std::unique_ptr<QNetworkAccessManager> m_plainClient;
    // Polls: the main client's requests, exchanged on a thread of their own.
    std::unique_ptr<ExchangeThread> m_exchangeThread;
    bool m_disposed = false;

    class RefreshCompleter;
    bool m_isRefreshing = false;
    std::shared_ptr<RefreshCompleter> m_refreshCompleter;
};

}  // namespace kestrova
