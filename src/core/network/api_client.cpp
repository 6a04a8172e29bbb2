/*
 * Sends requests to the content service and turns the answers into JSON, raw bytes or a file. The
 * public calls fill a Request; execute() passes it to send() and prepare(), which adds the stored
 * token, and then returns the answer or throws an ApiException. On a 401 the first request renews
 * the session in refreshSession() while later ones wait on its RefreshCompleter; after a
 * successful renewal each is sent once more. Downloads to a file go round send() but share
 * prepare() and the renewal. dispose() sets a flag that prepare() tests, so later requests fail at
 * once.
 */
#include "core/network/api_client.h"

#include <QNetworkReply>

#include <qcoro/qcorosignal.h>

#include "core/config/app_config.h"
#include "core/logging/app_logger.h"
#include "core/network/exchange_thread.h"
#include "core/network/session_invalidation_notifier.h"
#include "core/network/wire_contract.h"
#include "core/security/public_text_sanitizer.h"
#include "core/storage/app_preferences.h"
#include "core/storage/secure_token_storage.h"

namespace kestrova {

namespace {

ProgramText requestFailed() { return errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "请求失败，请稍后重试。")); }
ProgramText emptyAnswer() { return errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "服务端返回为空。")); }

// The service's own message of a refusal, shown as sent (scrubbed); ours when it sent none.
ApiException refusal(const Json& error, std::optional<QString> code) {
    if (const Json* message = member(error, "message"); message && message->is_string()) {
        return ApiException(PublicTextSanitizer::sanitize(qstr(message->get_ref<const std::string&>())), std::move(code));
    }
    return ApiException(requestFailed(), std::move(code));
}
const QByteArray kAuthorization = QByteArrayLiteral("Authorization");

// The token of a "Bearer …" header, trimmed; empty when there is none.
QString authorizationToken(const QMap<QByteArray, QByteArray>& headers) {
    const QString value = QString::fromUtf8(headers.value(kAuthorization));
    // The match is exact: "Bearer abc " gives "abc", while "bearer abc" gives an empty token,
    // which shouldRefresh() takes as nothing to renew. The 7 below is the length of the prefix
    // with its space.
    if (!value.startsWith(QLatin1String("Bearer "))) return {};
    return value.mid(7).trimmed();
}

// A session that cannot be renewed because none is stored.
struct NoStoredSession {};

}  // namespace

// Stands outside RefreshCompleter because moc does not accept Q_OBJECT in a nested class. Its
// place in a .cpp file is why api_client.moc is included at the end.
class RefreshSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// Completion of the renewal in flight; requests that met a 401 meanwhile wait on it.
class ApiClient::RefreshCompleter {
public:
    // Both fields are set before the signal goes out, because a woken waiter reads the failure,
    // and a wait() that starts later must see that it is done.
    void complete(std::optional<ApiException> error) {
        failure = std::move(error);
        done = true;
        Q_EMIT signal.finished();
    }
    QCoro::Task<> wait() {
        // The signal fires once. Without the test, a request arriving after complete() would wait
        // for an emission that never comes.
        if (!done) co_await qCoro(&signal, &RefreshSignal::finished);
        // Throws a copy, so several waiters can each receive the same failure.
        if (failure) throw *failure;
    }
    RefreshSignal signal;
    bool done = false;
    std::optional<ApiException> failure;
};

// The debug flag is read from m_config, not from the parameter, which has been moved from by then.
// This relies on m_config being declared before m_debugLogging in the class.
ApiClient::ApiClient(std::shared_ptr<AppConfig> config, std::shared_ptr<AppPreferences> preferences,
                     std::shared_ptr<SecureTokenStorage> tokenStorage,
                     std::shared_ptr<SessionInvalidationNotifier> invalidationNotifier)
    : m_config(std::move(config)),
      m_preferences(std::move(preferences)),
      m_tokenStorage(std::move(tokenStorage)),
      m_notifier(std::move(invalidationNotifier)),
      m_debugLogging(m_config->environment == AppEnvironment::development),
      m_mainClient(std::make_unique<QNetworkAccessManager>()),
      m_plainClient(std::make_unique<QNetworkAccessManager>()),
      m_exchangeThread(std::make_unique<ExchangeThread>()) {}

ApiClient::~ApiClient() { dispose(); }

void ApiClient::dispose() {
    // Set before the aborts: a request resumed by one of them, or still reading its token, is then
    // stopped in prepare() instead of opening a new exchange. Running all this a second time from
    // the destructor does no harm to the flag.
    m_disposed = true;
    // Aborting lets every waiting request end with an error instead of waiting for ever.
    for (auto* manager : {m_mainClient.get(), m_plainClient.get()}) {
        // A manager is the parent of its replies, so the ones in flight are found without a list
        // of our own.
        for (auto* reply : manager->findChildren<QNetworkReply*>()) {
            if (reply->isRunning()) reply->abort();
        }
    }
    // The polls run on a manager of that thread, which the loop above does not reach.
    m_exchangeThread->abortAll();
}

QString ApiClient::baseUrl() const {
    // The stored preference wins over the configuration, and one that is blank after trimming
    // counts as not set. The closing slash is needed because urlFor() simply joins the two
    // strings: "host/api" and "items" would otherwise become "host/apiitems".
    QString base = m_preferences->getServerBaseUrl().value_or(m_config->apiBaseUrl).trimmed();
    if (base.isEmpty()) base = m_config->apiBaseUrl.trimmed();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base;
}

QString ApiClient::normalizePath(const QString& path) {
    QString trimmed = path.trimmed();
    // Takes off one slash only: "/a/b" becomes "a/b", and "//a" becomes "/a".
    if (trimmed.startsWith(QLatin1Char('/'))) trimmed.remove(0, 1);
    return trimmed;
}

QUrl ApiClient::urlFor(const Request& request) const {
    QUrl url(request.absolute ? request.path : baseUrl() + request.path);
    // setQuery() replaces the whole query, so it is skipped when there is nothing to set; a
    // download address then keeps the query it came with.
    if (!request.query.isEmpty()) url.setQuery(request.query);
    return url;
}

bool ApiClient::sameOriginAsApi(const QUrl& url) const {
    const QUrl api(baseUrl());
    // A missing port is filled in with the scheme's default, so an https address without a port
    // equals one that names 443. Using the API's scheme for both sides is enough, since the
    // schemes have already been found equal.
    return url.scheme().compare(api.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(api.host(), Qt::CaseInsensitive) == 0 &&
           url.port(api.scheme() == QLatin1String("https") ? 443 : 80) ==
               api.port(api.scheme() == QLatin1String("https") ? 443 : 80);
}

// Works on the caller's Request and leaves the token it used in the headers. execute() and
// downloadToFile() read it there after a 401, so the Request has to outlive this coroutine.
QCoro::Task<QNetworkRequest> ApiClient::prepare(Request& request) {
    if (m_disposed) throw ApiException(requestFailed(), QStringLiteral("REQUEST_ERROR"));
    const QUrl url = urlFor(request);
    if (request.client == Client::main) {
        if (!request.absolute || sameOriginAsApi(url)) {
            std::optional<QString> token;
            try {
                token = co_await m_tokenStorage->readServiceToken();
            } catch (const DecodingError&) {
                token.reset();  // a damaged stored session counts as none
            }
            // insert() replaces an Authorization header given by the caller; without a stored
            // token the headers stay as they are.
            if (token && !token->isEmpty()) request.headers.insert(kAuthorization, "Bearer " + token->toUtf8());
        } else {
            // The bearer token never leaves the API's own origin.
            request.headers.remove(kAuthorization);
        }
        // Tested again because dispose() may have run while the token was being read, and an
        // exchange started now would miss its aborts.
        if (m_disposed) throw ApiException(requestFailed(), QStringLiteral("REQUEST_ERROR"));
    }

    QNetworkRequest networkRequest(url);
    networkRequest.setRawHeader(wire::kClientHeaderName, wire::kClientHeaderValue);
    if (request.wantsJson) networkRequest.setRawHeader("Accept", "application/json");
    // Only bytes are marked as JSON; a multipart form gets no content type here.
    if (std::holds_alternative<QByteArray>(request.body)) {
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    }
    // These go in last, so a header of the request replaces one of the same name set above.
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        networkRequest.setRawHeader(it.key(), it.value());
    }
    // Bodies carry credentials too (refresh tokens, codes): every request to the API follows
    // redirects only within its origin. Only a download from another host without a token may
    // follow that host's redirects.
    const bool foreignDownload = request.absolute && !request.headers.contains(kAuthorization) && !sameOriginAsApi(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                foreignDownload ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                : QNetworkRequest::SameOriginRedirectPolicy);
    co_return networkRequest;
}

// One exchange, with no retry. Since every attempt goes through prepare(), a repeated request
// picks up the token stored at that moment.
QCoro::Task<HttpResult> ApiClient::send(Request& request) {
    const QNetworkRequest networkRequest = co_await prepare(request);
    const QUrl url = networkRequest.url();
    // For an absolute address only the path is logged; its host and query are left out.
    const QString shownPath = request.absolute ? url.path() : request.path;
    if (m_debugLogging) {
        AppLogger::instance().debug(QStringLiteral("HTTP %1 %2%3").arg(QString::fromLatin1(request.method),
                                                                       request.absolute ? QString() : baseUrl(),
                                                                       shownPath));
    }
    // request.body is handed on below without a move, because execute() may need to send the same
    // request again.
    auto* manager = request.client == Client::main ? m_mainClient.get() : m_plainClient.get();
    HttpResult result;
    // A QNetworkAccessManager may be used only from the thread it lives on, so the exchange thread
    // works with its own and the one chosen above is not passed along.
    if (request.offThread && request.client == Client::main) {
        result = co_await m_exchangeThread->perform(networkRequest, request.method, request.body, request.timeouts,
                                                    request.maxAnswerBytes);
    } else {
        result = co_await performExchange(manager, networkRequest, request.method, request.body, request.timeouts,
                                          request.maxAnswerBytes);
    }
    if (m_debugLogging) AppLogger::instance().debug(QStringLiteral("HTTP %1 %2").arg(result.status).arg(shownPath));
    co_return result;
}

bool ApiClient::shouldRefresh(const Request& request, const HttpResult& result) const {
    if (result.status != 401) return false;
    // Without a token on the request, as with a download from another host, a renewal could not
    // change the answer.
    if (authorizationToken(request.headers).isEmpty()) return false;
    const QString path = urlFor(request).path();
    // A 401 from the session calls themselves is a verdict on the credentials, so renewing because
    // of it would go in circles. The leading slash makes the match begin at a path segment: for a
    // constant "a/b", "/v1/a/b" matches and "/v1/xa/b" does not.
    return !path.endsWith(QLatin1Char('/') + QString::fromLatin1(wire::kStudioSessionPath)) &&
           !path.endsWith(QLatin1Char('/') + QString::fromLatin1(wire::kStudioSessionRefreshPath));
}

ApiClient::Request ApiClient::newRequest() const {
    Request request;
    request.timeouts.send = m_config->callTimeLimit;
    request.timeouts.receive = m_config->callTimeLimit;
    return request;
}

// Takes the request by value, so that it lives in this coroutine's frame while send() and
// prepare() hold references to it across their waits.
QCoro::Task<HttpResult> ApiClient::execute(Request request) {
    // Requests in flight keep the client alive even when its provider lets go of it.
    auto self = shared_from_this();
    // A 304 counts only if the request asked for it and the exchange also ended cleanly: a status
    // can already be there when a transfer times out or is cancelled.
    const auto answered = [&request](const HttpResult& r) {
        return r.isSuccess() || (request.conditional && r.status == 304 && r.error == QNetworkReply::NoError &&
                                 !r.timedOut && !r.cancelled);
    };
    HttpResult result = co_await send(request);
    if (answered(result)) co_return result;
    if (request.client == Client::main && !request.retried && shouldRefresh(request, result)) {
        // Passes the token that was really sent, which may no longer be the stored one. If the
        // renewal fails, its exception leaves here and the caller sees that instead of the 401.
        co_await refreshSession(authorizationToken(request.headers));
        // One renewal-and-retry pass per request; a second 401 ends it.
        request.retried = true;
        // prepare() adds a token only if one is stored; without this removal the rejected one
        // could go out again.
        request.headers.remove(kAuthorization);
        result = co_await send(request);
        if (answered(result)) co_return result;
    }
    throw exceptionFromFailure(result);
}

QCoro::Task<> ApiClient::refreshSession(QString failedToken) {
    // Say requests A and B both meet a 401 with token t1. A claims the renewal, B waits here, and
    // after A has stored t2 both go back to execute() and retry with it. If A fails, wait() throws
    // the same failure for B.
    if (m_isRefreshing) {
        // A shared copy, because the member is reset when the renewal ends, possibly before this
        // waiter has read the outcome.
        auto running = m_refreshCompleter;
        co_await running->wait();
        co_return;
    }
    // Claimed before the first wait, so that exactly one renewal runs.
    m_isRefreshing = true;
    auto completer = std::make_shared<RefreshCompleter>();
    m_refreshCompleter = completer;

    // Collected instead of thrown at once: the waiters must be released and the flag cleared
    // before it leaves, and co_await is not allowed inside a catch handler.
    std::optional<ApiException> failure;
    try {
        std::optional<StudioSession> stored;
        try {
            stored = co_await m_tokenStorage->readSession();
        } catch (const DecodingError&) {
            stored.reset();
        }
        // Thrown only to reach the handler below, where a missing and an empty token get the same
        // SESSION_EXPIRED failure.
        if (!stored || stored->token.isEmpty()) throw NoStoredSession{};
        // Another renewal already replaced the token: just retry with the stored one.
        if (stored->token == failedToken) co_await renew(stored->token);
    } catch (const NoStoredSession&) {
        failure = ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "本机账户会话已失效，请稍后重试。")),
                               QStringLiteral("SESSION_EXPIRED"));
    } catch (const ApiException& e) {
        failure = e;
    } catch (...) {
        // Catches everything else too. An exception escaping here would skip complete(), leaving
        // the waiters asleep and m_isRefreshing set for good.
        failure = ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "刷新本机账户失败。")));
    }

    // Comes before the clean-up, with an empty optional on success. A request that meets a 401
    // during the clean-up still finds this completer, already done, and gets its outcome without a
    // wait.
    completer->complete(failure);
    if (failure) {
        try {
            co_await invalidateSession();
        } catch (...) {
            // The failure of the renewal is what the caller needs to see.
        }
    }
    if (m_refreshCompleter == completer) m_refreshCompleter.reset();
    // Cleared only after invalidateSession(), so that no new renewal starts on a session that is
    // about to be removed.
    m_isRefreshing = false;
    if (failure) throw *failure;
}

// Uses send() and the plain client, so no bearer header is added and a 401 here starts no renewal.
// A nested one would wait on the completer of the very renewal it belongs to.
QCoro::Task<> ApiClient::renew(QString token) {
    const auto deviceId = co_await m_tokenStorage->readStoredDeviceId();
    Json body = Json::object();
    body[wire::kStudioTokenKey] = sstr(token);
    // The key is sent even when no device id is stored, then with an empty string.
    body[wire::kDeviceIdKey] = sstr(deviceId.value_or(QString()));
    Request request = newRequest();
    request.client = Client::plain;
    request.method = "POST";
    request.path = QString::fromLatin1(wire::kStudioSessionRefreshPath);
    request.body = dumpJson(body);
    const HttpResult result = co_await send(request);
    if (!result.isSuccess()) throw exceptionFromFailure(result);
    // Throws when the envelope reports a refusal, so the stored session is replaced only by a
    // payload the service marked as a success.
    const Json payload = unwrap(jsonBodyOrThrow(result));
    // Awaited to the end, because the retried requests read the new token from this storage.
    co_await m_tokenStorage->saveSession(StudioSession::fromJson(payload));
}

QCoro::Task<> ApiClient::invalidateSession() {
    // Cleared before the listeners are told, so one that looks up the session does not find the
    // old one.
    co_await m_tokenStorage->clearSession();
    m_notifier->notifyListeners();
}

Json ApiClient::parseAnswer(const QByteArray& body) {
    try {
        // The discarded value for text that is not JSON is no object: unwrap() then reports an
        // empty answer, and describeFailure() goes on to the tests that need no body.
        return parseOutsideJson(body);
    } catch (const JsonTooDeepError&) {
        throw ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "服务端返回的内容层级过深，无法读取。")),
                           QStringLiteral("REQUEST_ERROR"));
    }
}

Json ApiClient::jsonBodyOrThrow(const HttpResult& result) { return parseAnswer(result.body); }

Json ApiClient::unwrapBody(const QByteArray& body) { return unwrap(parseAnswer(body)); }

Json ApiClient::unwrap(const Json& body) {
    if (!body.is_object()) throw ApiException(emptyAnswer());
    const auto success = body.find("success");
    // Only the boolean true is a success; a missing field, the number 1 or the text "true" ends in
    // the refusal below.
    if (success != body.end() && success->is_boolean() && success->get<bool>()) {
        const auto data = body.find("data");
        if (data != body.end() && (data->is_object() || data->is_array())) return *data;
        // Callers get an object or an array in every successful case. With data [1] they get [1],
        // with data 5 they get {"value":5}, and without data {"value":null}.
        Json wrapped = Json::object();
        wrapped["value"] = data != body.end() ? *data : Json(nullptr);
        return wrapped;
    }
    const auto error = body.find("error");
    const Json empty = Json::object();
    // Both branches are existing objects, so the reference copies nothing. An envelope without an
    // error object reads as an empty one and gives our general message without a code.
    const Json& errorObject = error != body.end() && error->is_object() ? *error : empty;
    std::optional<QString> code;
    if (auto c = errorObject.find("code"); c != errorObject.end() && c->is_string()) code = qstr(*c);
    throw refusal(errorObject, code);
}

ApiException ApiClient::exceptionFromFailure(const HttpResult& result) {
    ApiException failure = describeFailure(result);
    // The status is added here once, for whichever description was chosen; 0 stands for an
    // exchange that got no HTTP status.
    return failure.withHttpStatus(result.status);
}

// The order of the tests decides which cause is shown. The service's own words come before the
// transport errors, so a 403 with an error object shows that object's message and code. A 500 with
// an HTML page has no object to read and, unless a later test matches first, ends as "HTTP 500".
ApiException ApiClient::describeFailure(const HttpResult& result) {
    if (result.tooLarge) {
        // Whole megabytes by integer division: a limit of 134217728 bytes is shown as 128.
        return ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "服务端返回的内容过大（超过 %1 MB），已停止接收。"))
                                .arg(result.limitBytes / (1024 * 1024)),
                            QStringLiteral("REQUEST_ERROR"));
    }
    if (result.status != 0) {
        const Json body = jsonBodyOrThrow(result);
        if (body.is_object()) {
            if (auto error = body.find("error"); error != body.end() && error->is_object()) {
                std::optional<QString> code;
                if (auto c = error->find("code"); c != error->end() && c->is_string()) code = qstr(*c);
                return refusal(*error, code);
            }
            // The second shape of an error body, read only when there is no error object.
            const QString detail = textOr(body, "detail", QString());
            if (!detail.isEmpty()) {
                return ApiException(PublicTextSanitizer::sanitize(detail), QStringLiteral("ACCOUNT_REQUEST_ERROR"));
            }
        }
    }
    if (result.isConnectionFailure()) {
        return ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "服务连接失败，请稍后重试。")),
                            QStringLiteral("NETWORK_ERROR"));
    }
    const QString code = QStringLiteral("REQUEST_ERROR");
    // The upload's own text is marked where it is made.
    if (result.fileUnreadable) return ApiException(errorMessage(result.errorText.toUtf8().constData()), code);
    // Tested before the status, since a cancelled exchange may already have received one.
    if (result.cancelled) return ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "请求已取消。")), code);
    if (result.status != 0) {
        return ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "请求失败（HTTP %1）。")).arg(result.status),
                            code);
    }
    // Any other failure of the exchange: the network library's own words, scrubbed.
    if (const QString text = PublicTextSanitizer::sanitize(result.errorText.trimmed()); !text.isEmpty()) {
        return ApiException(text, code);
    }
    return ApiException(requestFailed(), code);
}

QCoro::Task<Json> ApiClient::getJson(QString path, QUrlQuery queryParameters) {
    Request request = newRequest();
    request.method = "GET";
    request.path = normalizePath(path);
    request.query = std::move(queryParameters);
    const HttpResult result = co_await execute(std::move(request));
    co_return unwrap(jsonBodyOrThrow(result));
}

QCoro::Task<Conditional<QByteArray>> ApiClient::getIfChanged(QString path, QByteArray validator,
                                                             QUrlQuery queryParameters) {
    Request request = newRequest();
    request.method = "GET";
    request.path = normalizePath(path);
    request.query = std::move(queryParameters);
    // A validator is the service's own text: one that could break the header is not sent. Without
    // one, a 304 answers nothing that was asked and fails like any other status.
    // Polls come often: the GUI thread only prepares the request and takes in the result.
    request.offThread = true;
    if (!validator.isEmpty() && !validator.contains('\r') && !validator.contains('\n')) {
        request.headers.insert(QByteArrayLiteral("If-None-Match"), validator);
        request.conditional = true;
    }
    HttpResult result = co_await execute(std::move(request));
    Conditional<QByteArray> answer;
    // execute() lets a 304 through only for a conditional request, so a validator was sent. Value
    // and validator stay empty here, and the caller goes on with those it already has.
    if (result.status == 304) {
        answer.unchanged = true;
        co_return answer;
    }
    answer.value = std::move(result.body);
    answer.validator = result.validator;
    co_return answer;
}

QCoro::Task<Json> ApiClient::postJson(QString path, Json data, RequestOptions options) {
    Request request = newRequest();
    request.method = "POST";
    request.path = normalizePath(path);
    // A call without data sends no body at all, not the text "null".
    if (!data.is_null()) request.body = dumpJson(data);
    request.headers = options.headers;
    // A limit that is not given keeps the configured one from newRequest().
    if (options.sendTimeout) request.timeouts.send = *options.sendTimeout;
    if (options.receiveTimeout) request.timeouts.receive = *options.receiveTimeout;
    const HttpResult result = co_await execute(std::move(request));
    co_return unwrap(jsonBodyOrThrow(result));
}

QCoro::Task<Json> ApiClient::putJson(QString path, Json data) {
    Request request = newRequest();
    request.method = "PUT";
    request.path = normalizePath(path);
    // The null test of postJson has no counterpart here: null is dumped like any other value.
    request.body = dumpJson(data);
    const HttpResult result = co_await execute(std::move(request));
    co_return unwrap(jsonBodyOrThrow(result));
}

QCoro::Task<Json> ApiClient::deleteJson(QString path) {
    Request request = newRequest();
    request.method = "DELETE";
    request.path = normalizePath(path);
    const HttpResult result = co_await execute(std::move(request));
    co_return unwrap(jsonBodyOrThrow(result));
}

QCoro::Task<Json> ApiClient::postPublicJson(QString path, QString bearerToken, Json body) {
    Request request = newRequest();
    // On the plain client prepare() leaves the headers alone, so the token given here goes out and
    // not the stored one. A 401 is reported as it is, without a renewal.
    request.client = Client::plain;
    request.method = "POST";
    request.path = normalizePath(path);
    request.body = dumpJson(body);
    request.headers.insert(kAuthorization, "Bearer " + bearerToken.toUtf8());
    const HttpResult result = co_await execute(std::move(request));
    co_return unwrap(jsonBodyOrThrow(result));
}

QCoro::Task<Json> ApiClient::postRawJson(QString path, Json body, std::optional<QString> bearerToken) {
    Request request = newRequest();
    request.client = Client::plain;
    request.method = "POST";
    request.path = normalizePath(path);
    request.body = dumpJson(body);
    // An empty token counts as none, so no header with a bare "Bearer " is sent.
    if (bearerToken && !bearerToken->isEmpty()) request.headers.insert(kAuthorization, "Bearer " + bearerToken->toUtf8());
    const HttpResult result = co_await execute(std::move(request));
    Json answer = jsonBodyOrThrow(result);
    // The envelope is not opened: an object with "success" false also goes back to the caller, as
    // long as the HTTP status was a success.
    if (!answer.is_object()) throw ApiException(emptyAnswer());
    co_return answer;
}

QCoro::Task<RawResponse> ApiClient::upload(QString path, MultipartForm formData) {
    Request request = newRequest();
    request.method = "POST";
    request.path = normalizePath(path);
    request.body = std::move(formData);
    const HttpResult result = co_await execute(std::move(request));
    // execute() throws on a failed exchange, so the status here is one of success.
    co_return RawResponse{result.status, result.body};
}

ApiClient::Request ApiClient::downloadRequest(const QString& url) const {
    Request request = newRequest();
    request.method = "GET";
    request.wantsJson = false;
    const QUrl parsed(url.trimmed());
    const QString scheme = parsed.scheme().toLower();
    // Only http and https addresses are taken as they stand. Anything else, another scheme
    // included, is treated as a path below the base URL, so "file:/a" does not open a local file.
    if (!parsed.isRelative() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        request.absolute = true;
        request.path = url.trimmed();
    } else {
        request.path = normalizePath(url);
    }
    return request;
}

QCoro::Task<QByteArray> ApiClient::downloadBytes(QString url, RequestOptions options) {
    Request request = downloadRequest(url);
    request.maxAnswerBytes = kMaxDownloadBytes;
    if (options.sendTimeout) request.timeouts.send = *options.sendTimeout;
    if (options.receiveTimeout) request.timeouts.receive = *options.receiveTimeout;
    const HttpResult result = co_await execute(std::move(request));
    // A successful status with no bytes is a failure for the caller.
    if (result.body.isEmpty()) {
        throw ApiException(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "下载内容为空，请稍后重试。")));
    }
    co_return result.body;
}

QCoro::Task<DownloadResult> ApiClient::downloadToFile(QString url, QString targetPath, DownloadOptions options) {
    // The download keeps the client, and with it the connection, alive until it ends.
    auto self = shared_from_this();
    Request request = downloadRequest(url);
    try {
        // Uses prepare() directly because streamToFile() runs the exchange itself; the disposal
        // test, token and redirect rules still apply.
        QNetworkRequest networkRequest = co_await prepare(request);
        if (m_debugLogging) AppLogger::instance().debug(QStringLiteral("HTTP GET %1 (to file)").arg(networkRequest.url().path()));
        DownloadResult result = co_await streamToFile(m_mainClient.get(), networkRequest, targetPath, options);
        // Filled with the status alone, which is all shouldRefresh() reads, so downloads follow
        // the same renewal rule as other requests.
        HttpResult answer;
        answer.status = result.httpStatus;
        if (result.ok() || !shouldRefresh(request, answer)) co_return result;
        co_await refreshSession(authorizationToken(request.headers));
        request.retried = true;
        request.headers.remove(kAuthorization);
        networkRequest = co_await prepare(request);
        // The second result is returned whatever it is, so a further 401 starts no other renewal.
        co_return co_await streamToFile(m_mainClient.get(), networkRequest, targetPath, options);
    } catch (const ApiException& e) {
        // A failed renewal or a disposed client also reaches the caller as a DownloadResult with a
        // message, not as an ApiException.
        DownloadResult failed;
        failed.message = e.message();
        co_return failed;
    }
}

}  // namespace kestrova

#include "api_client.moc"
