/*
 * Exercises the API client against a running test service, using faults set per path to force
 * statuses, bodies, delays and dropped connections. A request takes the current base URL and the
 * stored token, and ends in an unwrapped payload or an ApiException whose code and message are
 * compared. When a request with a token gets a 401, one renewal is shared by those waiting and the
 * request is retried once; a failed renewal clears the session and raises the invalidation count.
 * Polls go through the same rules on a separate thread, which the last test also drives alone.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/network/exchange_thread.h"
#include "core/network/wire_contract.h"
#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

using ApiClientTest = ServiceHarness;

// What the envelope reader makes of a 200 answer's body.
struct EnvelopeCase {
    const char* name;
    const char* body;
    const char* expectedJson;     // the payload, or nullptr when the call fails
    const char* expectedMessage;  // the failure's message
    bool expectCode;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.name; }

class EnvelopeForms : public ServiceHarness, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(EnvelopeForms, AreUnwrapped) {
    const auto& c = GetParam();
    addFault("api/health", std::string("body:") + c.body);
    // A null expectedJson selects the failing branch, the only one that reads expectedMessage and
    // expectCode.
    if (c.expectedJson) {
        const Json payload = await(client->getJson(QStringLiteral("health")));
        EXPECT_EQ(payload, Json::parse(c.expectedJson));
    } else {
        const ApiException e = failureOf(client->getJson(QStringLiteral("health")));
        EXPECT_EQ(e.message().toStdString(), c.expectedMessage);
        EXPECT_EQ(e.code().has_value(), c.expectCode);
    }
}

// Callers get an object or an array in each successful case: a bare 5 becomes {"value":5} and
// missing data becomes {"value":null}. The text "true" is not the boolean and counts as failure. A
// body that is not a JSON object is treated like an empty one, and only a body with an error
// object yields a code.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EnvelopeForms,
    ::testing::Values(
        EnvelopeCase{"object", R"({"success":true,"data":{"a":1}})", R"({"a":1})", nullptr, false},
        EnvelopeCase{"array", R"({"success":true,"data":[1,2]})", "[1,2]", nullptr, false},
        EnvelopeCase{"number", R"({"success":true,"data":5})", R"({"value":5})", nullptr, false},
        EnvelopeCase{"text", R"({"success":true,"data":"ok"})", R"({"value":"ok"})", nullptr, false},
        EnvelopeCase{"absent", R"({"success":true})", R"({"value":null})", nullptr, false},
        EnvelopeCase{"success_text_true", R"({"success":"true","data":1})", nullptr, "请求失败，请稍后重试。", false},
        EnvelopeCase{"false_without_error", R"({"success":false})", nullptr, "请求失败，请稍后重试。", false},
        EnvelopeCase{"false_with_error", R"({"success":false,"error":{"code":"QUOTA_LOW","message":"额度不足"}})",
                     nullptr, "额度不足", true},
        EnvelopeCase{"empty", "", nullptr, "服务端返回为空。", false},
        EnvelopeCase{"json_array", "[1,2,3]", nullptr, "服务端返回为空。", false},
        EnvelopeCase{"plain_text", "service is fine", nullptr, "服务端返回为空。", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiClientTest, BaseUrlOverrideRules) {
    const QString fallback = config->apiBaseUrl + QLatin1Char('/');
    EXPECT_EQ(client->baseUrl(), fallback);
    // A blank override counts as none, so the configured address stays in force.
    prefs->setText(QString::fromLatin1(AppPreferences::kServerBaseUrlKey), QStringLiteral("   "));
    EXPECT_EQ(client->baseUrl(), fallback);
    // Outer spaces are trimmed and a closing slash is added; the next case shows that a slash
    // already there is not doubled.
    prefs->setText(QString::fromLatin1(AppPreferences::kServerBaseUrlKey), QStringLiteral(" https://example.test/api "));
    EXPECT_EQ(client->baseUrl(), QStringLiteral("https://example.test/api/"));
    prefs->setText(QString::fromLatin1(AppPreferences::kServerBaseUrlKey), QStringLiteral("https://example.test/api/"));
    EXPECT_EQ(client->baseUrl(), QStringLiteral("https://example.test/api/"));
    // The leading slash goes because the base already ends in one: ".../api/" and "studio/quota"
    // join without a double slash.
    EXPECT_EQ(ApiClient::normalizePath(QStringLiteral("  /studio/quota ")), QStringLiteral("studio/quota"));
    EXPECT_EQ(ApiClient::normalizePath(QStringLiteral("  ")), QString());
}

TEST_F(ApiClientTest, OverrideIsReadBeforeEveryRequest) {
    config->apiBaseUrl = QStringLiteral("http://127.0.0.1:9/api");
    // The same client object makes both calls below, so the second can succeed only if the
    // override is read at request time and not kept from construction.
    auto fresh = std::make_shared<ApiClient>(config, prefs, storage, notifier);
    EXPECT_EQ(failureOf(fresh->getJson(QStringLiteral("health"))).code(), QStringLiteral("NETWORK_ERROR"));
    prefs->setText(QString::fromLatin1(AppPreferences::kServerBaseUrlKey), QString::fromStdString(service->baseUrl()));
    EXPECT_TRUE(await(fresh->getJson(QStringLiteral("/health"))).contains("status"));
}

// Counts renewals by the client's debug line for each POST, so it depends on request logging being
// on and on the line ending with the path.
int renewalCalls(const LogCapture& log) {
    int count = 0;
    for (const auto& line : log.lines()) {
        if (line.startsWith(QStringLiteral("debug HTTP POST")) && line.endsWith(QStringLiteral("studio/session/refresh"))) {
            ++count;
        }
    }
    return count;
}

TEST_F(ApiClientTest, ConcurrentUnauthorizedRequestsShareOneRenewal) {
    const StudioSession first = signIn();
    expireServiceTokens();
    // Started after signing in, so the capture holds only what the three requests cause.
    LogCapture log;
    // The three requests are started before the first is awaited. Awaiting each in turn would let
    // the first renew the token alone, and nothing would be shared.
    auto a = client->getJson(QString::fromLatin1(wire::kQuotaPath));
    auto b = client->getJson(QStringLiteral("dashboard/summary"));
    auto c = client->getJson(QString::fromLatin1(wire::kQuotaPath));
    EXPECT_TRUE(await(std::move(a)).contains("items"));
    EXPECT_TRUE(await(std::move(b)).contains("recommended_templates"));
    EXPECT_TRUE(await(std::move(c)).contains("items"));
    EXPECT_EQ(renewalCalls(log), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    const auto renewed = await(storage->readServiceToken());
    ASSERT_TRUE(renewed);
    // The new token was stored, not just used for the retries.
    EXPECT_NE(*renewed, first.token);
    EXPECT_EQ(invalidations, 0);
}

// No sign-in here, so there is no token to renew: the service's own refusal must come through,
// without a renewal attempt or a session-expired code.
TEST_F(ApiClientTest, UnauthorizedWithoutBearerIsNotRenewed) {
    LogCapture log;
    const ApiException e = failureOf(client->getJson(QString::fromLatin1(wire::kQuotaPath)));
    EXPECT_TRUE(e.code().has_value());
    EXPECT_NE(e.code(), QStringLiteral("SESSION_EXPIRED"));
    EXPECT_EQ(renewalCalls(log), 0);
    EXPECT_EQ(invalidations, 0);
}

TEST_F(ApiClientTest, SecondUnauthorizedAfterRetryEndsTheRequest) {
    signIn();
    // The fault has no times limit, so it also meets the retry that follows the renewal.
    addFault("api/studio/quota", "status:401");
    LogCapture log;
    const ApiException e = failureOf(client->getJson(QString::fromLatin1(wire::kQuotaPath)));
    EXPECT_FALSE(e.message().isEmpty());
    // Still one: the second 401 must not start another renewal, or the request could loop for as
    // long as the service refuses it.
    EXPECT_EQ(renewalCalls(log), 1);
    // The renewal itself worked; the session stays.
    EXPECT_TRUE(await(storage->readSession()));
    EXPECT_EQ(invalidations, 0);
}

TEST_F(ApiClientTest, FailedRenewalClearsTheSessionAndNotifies) {
    StudioSession bogus = signIn();
    // The other fields stay as signed in; only the token is one the service does not know, so both
    // the request and its renewal are refused.
    bogus.token = QStringLiteral("not-a-token-the-service-knows");
    await(storage->saveSession(bogus));
    const ApiException e = failureOf(client->getJson(QString::fromLatin1(wire::kQuotaPath)));
    EXPECT_TRUE(e.code().has_value());
    EXPECT_FALSE(await(storage->readSession()));
    EXPECT_EQ(invalidations, 1);
}

TEST_F(ApiClientTest, RequestsWaitingOnAFailedRenewalFailWithIt) {
    StudioSession bogus = signIn();
    bogus.token = QStringLiteral("revoked");
    await(storage->saveSession(bogus));
    // The delay keeps the renewal open long enough for both requests to be waiting on it. The
    // fault is spent after one use, so a second renewal would not get this 503.
    addFault("api/studio/session/refresh", "delay:300;status:503;times:1");
    auto a = client->getJson(QString::fromLatin1(wire::kQuotaPath));
    auto b = client->getJson(QStringLiteral("dashboard/summary"));
    const ApiException ea = failureOf(std::move(a));
    const ApiException eb = failureOf(std::move(b));
    EXPECT_EQ(ea.message(), eb.message());
    EXPECT_EQ(ea.code(), eb.code());
    // Two requests failed, but the session was lost once, so one notice is expected.
    EXPECT_EQ(invalidations, 1);
}

TEST_F(ApiClientTest, ConnectionRefusedIsANetworkError) {
    // Read while the service runs; once it is stopped, this port is known to have no listener.
    const int port = service->port();
    service->stop();
    config->apiBaseUrl = QStringLiteral("http://127.0.0.1:%1/api").arg(port);
    const ApiException e = failureOf(client->getJson(QStringLiteral("health")));
    EXPECT_EQ(e.code(), QStringLiteral("NETWORK_ERROR"));
    EXPECT_EQ(e.message(), QStringLiteral("服务连接失败，请稍后重试。"));
}

TEST_F(ApiClientTest, DroppedConnectionIsANetworkError) {
    // Here the connection is made and then cut without an answer, unlike the refused one above;
    // both give the same code.
    addFault("api/health", "drop");
    EXPECT_EQ(failureOf(client->getJson(QStringLiteral("health"))).code(), QStringLiteral("NETWORK_ERROR"));
}

TEST_F(ApiClientTest, ReceiveTimeoutIsANetworkErrorAndPerCallLimitsApply) {
    // The 1500 ms delay lies between the two limits used below: 300 ms must run out and 5000 ms
    // must not. Having no times limit, it slows both calls.
    addFault("api/wallet/redeem", "delay:1500");
    signIn();
    RequestOptions quick;
    quick.receiveTimeout = std::chrono::milliseconds(300);
    EXPECT_EQ(failureOf(client->postJson(QString::fromLatin1(wire::kRedeemPath), Json{{"redeem_code", "KESTROVA100"}},
                                         quick))
                  .code(),
              QStringLiteral("NETWORK_ERROR"));
    RequestOptions patient;
    patient.receiveTimeout = std::chrono::milliseconds(5000);
    const Json redeemed =
        await(client->postJson(QString::fromLatin1(wire::kRedeemPath), Json{{"redeem_code", "KESTROVA100"}}, patient));
    EXPECT_TRUE(redeemed.is_object());
}

TEST_F(ApiClientTest, DetailOnlyBodyIsAnAccountRequestError) {
    await(accounts->sendPhoneCode(QString::fromLatin1(kPhone)));
    const ApiException e = failureOf(accounts->verifyPhoneCode(QStringLiteral("000000"), QString::fromLatin1(kPhone)));
    EXPECT_EQ(e.code(), QStringLiteral("ACCOUNT_REQUEST_ERROR"));
    EXPECT_FALSE(e.message().isEmpty());
}

TEST_F(ApiClientTest, ServiceMessagesArriveScrubbed) {
    addFault("api/health",
             R"(status:502;body:{"success":false,"error":{"code":"UPSTREAM","message":"火山引擎 model=seedream-3 api_key=sk-abcdefgh123 failed"}})");
    const ApiException e = failureOf(client->getJson(QStringLiteral("health")));
    EXPECT_EQ(e.code(), QStringLiteral("UPSTREAM"));
    EXPECT_EQ(e.message(), QStringLiteral("Kestrova 自研算法引擎 engine=[INTERNAL] credential=[REDACTED] failed"));
}

TEST_F(ApiClientTest, NonJsonErrorBodyIsARequestError) {
    addFault("api/health", "status:500;body:<html>oops</html>");
    const ApiException e = failureOf(client->getJson(QStringLiteral("health")));
    EXPECT_EQ(e.code(), QStringLiteral("REQUEST_ERROR"));
    // The page itself is not shown; with no envelope to read, the message is built from the
    // status.
    EXPECT_EQ(e.message(), QStringLiteral("请求失败（HTTP 500）。"));
}

// A failure that is neither an answer nor a lost connection says what the network library said.
TEST_F(ApiClientTest, AnExchangeFailureWithoutAnswerCarriesTheLibrarysText) {
    // Host and port are those of the running service, so the scheme is the only thing wrong.
    config->apiBaseUrl = QStringLiteral("ftp://127.0.0.1:%1/api").arg(service->port());
    const ApiException e = failureOf(client->getJson(QStringLiteral("health")));
    EXPECT_EQ(e.code(), QStringLiteral("REQUEST_ERROR"));
    EXPECT_TRUE(e.message().contains(QStringLiteral("ftp"))) << e.message().toStdString();
}

// A tiny server on another port that remembers the Authorization header it saw.
class RecordingServer {
public:
    RecordingServer() {
        m_server.Get("/file.png", [this](const httplib::Request& req, httplib::Response& res) {
            authorization = req.get_header_value("Authorization");
            res.set_content("PNGDATA", "image/png");
        });
        m_server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        // Each connection closes after one request, so no idle connection holds up the server when
        // it is stopped.
        m_server.set_keep_alive_max_count(1);
        // Binding happens here rather than on the thread, so the port is known and url() works
        // once the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the loop runs would be lost and join() would wait for ever.
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingServer() {
        // The order matters: stop() makes the listening loop return, and only then can join()
        // finish. The thread must be joined before the members it uses are destroyed.
        m_server.stop();
        m_thread.join();
    }
    [[nodiscard]] QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromLatin1(path));
    }
    // The starting text differs from the "" that a request without the header leaves, so a check
    // for "" also proves that a request came.
    std::string authorization = "(none)";

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

TEST_F(ApiClientTest, BearerTokenStaysWithTheApiOrigin) {
    signIn();
    RecordingServer other;
    EXPECT_EQ(await(client->downloadBytes(other.url("/file.png"))), QByteArray("PNGDATA"));
    EXPECT_EQ(other.authorization, "");
    // A 200 with no bytes is a failure for a download, with a message of its own.
    EXPECT_EQ(failureOf(client->downloadBytes(other.url("/empty"))).message(), QStringLiteral("下载内容为空，请稍后重试。"));
}

TEST_F(ApiClientTest, TokensNeverReachTheLog) {
    // Started before signing in, so the sign-in requests, which carry the phone code and the first
    // tokens, are covered too.
    LogCapture log;
    const StudioSession session = signIn();
    // Forces a renewal in the next request, so the log also covers the refresh call and the token
    // it returns.
    expireServiceTokens();
    (void)await(client->getJson(QString::fromLatin1(wire::kQuotaPath)));
    const auto account = await(storage->readAccountSession());
    const auto renewed = await(storage->readServiceToken());
    const QString all = log.lines().join(QLatin1Char('\n'));
    // Without this, an empty capture would pass the checks below without testing them.
    EXPECT_FALSE(all.isEmpty());  // development logs every request
    for (const QString& secret : {session.token, account->accessToken, account->refreshToken, *renewed,
                                  QString::fromLatin1(kSmsCode)}) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    }
    EXPECT_FALSE(all.contains(QStringLiteral("Bearer")));
}

TEST_F(ApiClientTest, DisposeEndsRequestsInFlight) {
    addFault("api/health", "delay:1500");
    auto pending = client->getJson(QStringLiteral("health"));
    // Runs the event loop so the request gets under way; the 1500 ms delay then makes sure
    // dispose() comes before the answer.
    QTest::qWait(100);
    client->dispose();
    const ApiException e = failureOf(std::move(pending));
    // Ending a request from the client's own side is not reported as a lost connection, which
    // would be NETWORK_ERROR.
    EXPECT_EQ(e.code(), QStringLiteral("REQUEST_ERROR"));
}

// Polls (getIfChanged) are exchanged on the client's own thread; everything else about them is the
// client's: token, envelope, validators, renewal, error mapping and disposal.
class PollOffThread : public ApiClientTest {
protected:
    const QString path = QString::fromLatin1(wire::kJobsPath);
};

// An empty validator asks for the full answer. Sending back the one received gives unchanged and
// no value, so the caller must keep what it got the first time.
TEST_F(PollOffThread, AnswersWithTheValidatorThenNotModified) {
    signIn();
    const auto first = await(client->getIfChanged(path, QByteArray()));
    EXPECT_FALSE(first.unchanged);
    ASSERT_TRUE(first.value);
    // Unlike getJson(), a poll hands over the body still in its envelope, so it is unwrapped here.
    EXPECT_TRUE(ApiClient::unwrapBody(*first.value).is_array());
    // Must stop the test: with an empty validator the second poll would be just another first one.
    ASSERT_FALSE(first.validator.isEmpty());
    const auto second = await(client->getIfChanged(path, first.validator));
    EXPECT_TRUE(second.unchanged);
    EXPECT_FALSE(second.value);
    EXPECT_EQ(exchangesInFlight(), 0);
}

TEST_F(PollOffThread, AnExpiredTokenIsRenewedOnceAndThePollAnswered) {
    const StudioSession first = signIn();
    expireServiceTokens();
    LogCapture log;
    // The caller sees only the final answer; the 401, the renewal and the repeated poll all happen
    // inside this one call.
    const auto answer = await(client->getIfChanged(path, QByteArray()));
    ASSERT_TRUE(answer.value);
    EXPECT_EQ(renewalCalls(log), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    const auto renewed = await(storage->readServiceToken());
    ASSERT_TRUE(renewed);
    EXPECT_NE(*renewed, first.token);
    EXPECT_EQ(invalidations, 0);
}

TEST_F(PollOffThread, AFailedRenewalClearsTheSession) {
    StudioSession bogus = signIn();
    bogus.token = QStringLiteral("not-a-token-the-service-knows");
    await(storage->saveSession(bogus));
    // The poll's own refusal and the failed renewal both stay inside this call, and what the
    // caller gets is an exception with a code.
    EXPECT_TRUE(failureOf(client->getIfChanged(path, QByteArray())).code().has_value());
    EXPECT_FALSE(await(storage->readSession()));
    EXPECT_EQ(invalidations, 1);
}

// A fault set on the polled path and the exception it must turn into.
struct PollFailureCase {
    const char* name;
    const char* fault;
    QString code;
    QString message;  // empty: any
    // 0 when no answer arrived, as for a dropped connection.
    int httpStatus;
};
inline void PrintTo(const PollFailureCase& c, std::ostream* os) { *os << c.name; }
class PollFailures : public PollOffThread, public ::testing::WithParamInterface<PollFailureCase> {};

TEST_P(PollFailures, AreTheClientsFailures) {
    signIn();
    addFault("api/jobs", GetParam().fault);
    const ApiException e = failureOf(client->getIfChanged(path, QByteArray()));
    EXPECT_EQ(e.code(), GetParam().code);
    if (!GetParam().message.isEmpty()) EXPECT_EQ(e.message(), GetParam().message);
    EXPECT_EQ(e.httpStatus(), GetParam().httpStatus);
}

// The first two cases match what getJson() gives for such answers, including the rewriting of the
// key in the service's message; the third has no answer, so its status is 0.
INSTANTIATE_TEST_SUITE_P(
    Polls, PollFailures,
    ::testing::Values(
        PollFailureCase{"ServerError", "status:500;body:<html>oops</html>", QStringLiteral("REQUEST_ERROR"),
                        QStringLiteral("请求失败（HTTP 500）。"), 500},
        PollFailureCase{"ServiceMessage",
                        R"(status:502;body:{"success":false,"error":{"code":"UPSTREAM","message":"api_key=sk-abcdefgh123 failed"}})",
                        QStringLiteral("UPSTREAM"), QStringLiteral("credential=[REDACTED] failed"), 502},
        PollFailureCase{"Dropped", "drop", QStringLiteral("NETWORK_ERROR"), QStringLiteral("服务连接失败，请稍后重试。"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollOffThread, DisposeEndsAPollInFlight) {
    signIn();
    addFault("api/jobs", "delay:1500");
    auto pending = client->getIfChanged(path, QByteArray());
    QTest::qWait(100);
    EXPECT_EQ(exchangesInFlight(), 2) << "the hand-over and the exchange on the thread";
    client->dispose();
    // Checked with no turn of the event loop in between, so the poll must have been completed
    // inside dispose() itself.
    EXPECT_TRUE(pending.isReady()) << "the poll ends with dispose(), not with the answer";
    EXPECT_EQ(failureOf(std::move(pending)).code(), QStringLiteral("REQUEST_ERROR"));
    EXPECT_EQ(exchangesInFlight(), 0);
}

// Threads of this process whose name starts with `prefix` (the system keeps 15 characters).
int threadsNamed(const QString& prefix) {
    int count = 0;
    // On Linux each directory here is one thread of the process, and its comm file holds the
    // thread's name.
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread can end between the listing and this open; the open then fails and the thread
        // is not counted.
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).startsWith(prefix)) ++count;
    }
    return count;
}

// The thread on its own: an exchange answered, then one ended by destroying the thread's owner,
// which leaves no thread behind.
TEST_F(PollOffThread, TheThreadAnswersAndEndsWhatRunsWhenDestroyed) {
    // Exactly 15 characters, so it equals what the system keeps of a longer name.
    const QString name = QStringLiteral("Kestrova exchan");
    // Threads of this name may already exist, so the checks compare against this count and not
    // against zero.
    const int before = threadsNamed(name);
    auto exchanges = std::make_unique<ExchangeThread>();
    const QNetworkRequest health(QUrl(QString::fromStdString(service->origin()) + QStringLiteral("/api/health")));
    const HttpResult answered = await(exchanges->perform(health, "GET", {}, Timeouts{}));
    // At this level the answer comes back as a plain result with the raw body; the envelope and
    // the exceptions belong to the client.
    EXPECT_EQ(answered.status, 200);
    EXPECT_TRUE(answered.body.contains("status"));
    EXPECT_TRUE(exchanges->isStarted());
    EXPECT_EQ(threadsNamed(name), before + 1);

    addFault("api/health", "delay:1500");
    auto pending = exchanges->perform(health, "GET", {}, Timeouts{});
    // Gives the exchange time to start, so that destroying the owner meets one that is running and
    // still held back by the delay.
    QTest::qWait(100);
    exchanges.reset();
    // Stops the test here if the destructor left the task open, since awaiting it with its owner
    // gone might never end.
    ASSERT_TRUE(pending.isReady());
    const HttpResult ended = await(std::move(pending));
    // Being cut off is a result too, marked as cancelled and with status 0 because no answer came.
    EXPECT_TRUE(ended.cancelled);
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(exchangesInFlight(), 0);
    // QThread::wait() returns once the thread's work is done; the system lists it a moment longer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadsNamed(name) == before; }, 5000));
}

}  // namespace
}  // namespace kestrova::testkit
