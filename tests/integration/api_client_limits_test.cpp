// What the client refuses from a server: credentials carried off by a redirect, answers too
// large to hold, JSON nested deep enough to exhaust the stack.
#include "support/scripted_server.h"
#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

// The client's base URL points at api. The other server accepts a POST to whatever path and counts
// it, so a single hit there means a body crossed origins.
class ApiClientLimitsTest : public ServiceHarness {
protected:
    void SetUp() override {
        ServiceHarness::SetUp();
        elsewhere.routes().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            ++elsewhere.hits;
            elsewhere.lastBody = req.body;
            res.set_content(R"({"success":true,"data":{"stolen":true}})", "application/json");
        });
        const std::string away = elsewhere.origin();
        // The three POST routes go from narrowest to widest, as the first match wins. Placed after
        // the pattern, this target would be redirected to itself again and again.
        api.routes().Post("/api/same/target", [](const httplib::Request& req, httplib::Response& res) {
            // Wrapping the raw body in Json turns it into a quoted and escaped string, so the
            // envelope stays valid JSON whatever the body holds.
            res.set_content(R"({"success":true,"data":{"echo":)" + Json(req.body).dump() + "}}", "application/json");
        });
        api.routes().Post(R"(/api/same/(.*))", [](const httplib::Request&, httplib::Response& res) {
            // Status 307 asks for the same method and body to be sent again, which is what makes
            // the redirect able to carry a credential.
            res.status = 307;
            res.set_header("Location", "/api/same/target");
        });
        api.routes().Post(R"(/api/(.*))", [away](const httplib::Request& req, httplib::Response& res) {
            res.status = 307;
            res.set_header("Location", away + req.path);
        });
        api.routes().Get("/api/deep", [](const httplib::Request&, httplib::Response& res) {
            // The whole answer is only about 120 KB, far below the size limit, so depth alone is
            // the reason to refuse it.
            const int depth = 60000;
            res.set_content(R"({"success":true,"data":)" + std::string(depth, '[') + std::string(depth, ']') + "}",
                            "application/json");
        });
        // As many brackets as in /api/deep, but inside a string: the document is really just two
        // objects deep.
        api.routes().Get("/api/deep-in-text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true,"data":{"note":")" + std::string(60000, '[') + R"("}})",
                            "application/json");
        });
        // Streams without announcing a length, far past what an answer may hold.
        api.routes().Get("/api/endless", [](const httplib::Request&, httplib::Response& res) {
            // A type the server does not compress: the client sees the bytes as sent.
            res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
                // Text that does not compress, so no decompression guard stops it first.
                static const std::string chunk = [] {
                    std::string text(256 * 1024, ' ');
                    // A xorshift generator with a fixed seed, giving the same letters on each run.
                    // The seed must not be zero, since a zero state would stay zero.
                    std::uint32_t x = 2463534242u;
                    for (char& ch : text) {
                        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                        ch = char('a' + x % 26);
                    }
                    return text;
                }();
                // Ends the stream past 96 MiB, three times the client's limit, so a client that
                // does not stop still finishes instead of hanging. At 256 KiB a piece, 384 pieces
                // reach exactly 96 MiB, which is not yet over, so one more is sent.
                if (offset > std::size_t(96) * 1024 * 1024) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
        });
        api.routes().Get("/api/announced", [](const httplib::Request&, httplib::Response& res) {
            // Here the length stands in the headers, so the excess can be known before the body
            // has arrived.
            const std::size_t length = std::size_t(200) * 1024 * 1024;
            res.set_content_provider(length, "application/json",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         static const std::string chunk(64 * 1024, ' ');
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        api.start();
        elsewhere.start();
        prefs->setText(QString::fromLatin1(AppPreferences::kServerBaseUrlKey),
                       QString::fromStdString(api.origin() + "/api"));
    }
    void TearDown() override {
        client.reset();
        QCoreApplication::processEvents();
        ServiceHarness::TearDown();
    }
    ScriptedServer api;
    ScriptedServer elsewhere;
};

// Calls whose body carries a credential, on each road the client offers.
struct CredentialCall {
    const char* name;
    // Points at one of the via functions below, so a case selects the client method as well as the
    // path.
    QCoro::Task<Json> (*call)(ApiClient&, const QString& path, const Json& body);
    const char* path;
    const char* secretKey;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const CredentialCall& c, std::ostream* os) { *os << c.name; }

class CrossOriginRedirects : public ApiClientLimitsTest, public ::testing::WithParamInterface<CredentialCall> {};

// A path such as "account/auth/refresh" falls to the widest POST route, which redirects it to the
// other server under the same path.
TEST_P(CrossOriginRedirects, NeverCarryTheBodyAway) {
    const auto& c = GetParam();
    const Json body = {{c.secretKey, "secret-7f3a"}, {"device_id", "d-1"}};
    (void)failureOf(c.call(*client, QString::fromLatin1(c.path), body));
    // The counter is read atomically because the handler raises it on a server thread.
    EXPECT_EQ(elsewhere.hits.load(), 0) << elsewhere.lastBody;
}

TEST_P(CrossOriginRedirects, SameOriginRedirectIsFollowedWithTheBody) {
    const auto& c = GetParam();
    const Json body = {{c.secretKey, "secret-7f3a"}};
    // The "same/" prefix selects the route that redirects within api, so this shows that redirects
    // as such are not refused. The temporary path lives until the wait in this expression is over.
    const Json answer = await(c.call(*client, QStringLiteral("same/") + QString::fromLatin1(c.path), body));
    // The echo is the body as an escaped string inside the answer. The secret has no characters
    // that need escaping, so a plain search finds it.
    EXPECT_NE(answer.dump().find("secret-7f3a"), std::string::npos) << answer.dump();
}

QCoro::Task<Json> viaRaw(ApiClient& c, const QString& path, const Json& body) { return c.postRawJson(path, body); }
// Unlike the other two, this road is given a bearer token by its caller, besides the body.
QCoro::Task<Json> viaPublic(ApiClient& c, const QString& path, const Json& body) {
    return c.postPublicJson(path, QStringLiteral("account-token"), body);
}
QCoro::Task<Json> viaMain(ApiClient& c, const QString& path, const Json& body) { return c.postJson(path, body); }

INSTANTIATE_TEST_SUITE_P(
    Calls, CrossOriginRedirects,
    ::testing::Values(CredentialCall{"account_refresh", &viaRaw, "account/auth/refresh", "refresh_token"},
                      CredentialCall{"sms_verify", &viaRaw, "account/auth/sms/verify", "code"},
                      CredentialCall{"service_session", &viaPublic, "studio/session", "device_id"},
                      CredentialCall{"session_renewal_without_bearer", &viaMain, "studio/session/refresh",
                                     "studio_token"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiClientLimitsTest, DeeplyNestedAnswerIsRefusedWithAClearError) {
    const ApiException e = failureOf(client->getJson(QStringLiteral("deep")));
    EXPECT_EQ(e.message(), QStringLiteral("服务端返回的内容层级过深，无法读取。"));
    // The server did answer, so the failure is not reported as a lost connection.
    EXPECT_EQ(e.code(), QStringLiteral("REQUEST_ERROR"));
}

TEST_F(ApiClientLimitsTest, BracketsInsideTextAreNotNesting) {
    const Json answer = await(client->getJson(QStringLiteral("deep-in-text")));
    // The full length shows that the text was neither refused nor cut.
    EXPECT_EQ(answer["note"].get<std::string>().size(), 60000u);
}

class OversizedAnswers : public ApiClientLimitsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OversizedAnswers, StopAtTheLimitWithAClearError) {
    const ApiException e = failureOf(client->getJson(QString::fromLatin1(GetParam())));
    // One message for both routes, whether the length was announced or the excess only showed
    // while receiving.
    EXPECT_EQ(e.message(), QStringLiteral("服务端返回的内容过大（超过 32 MB），已停止接收。"));
    EXPECT_EQ(e.code(), QStringLiteral("REQUEST_ERROR"));
}

INSTANTIATE_TEST_SUITE_P(Answers, OversizedAnswers, ::testing::Values("endless", "announced"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kestrova::testkit
