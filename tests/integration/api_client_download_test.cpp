// Whom the API token is shown to when the client streams a file: the API's own origin only, never
// another host or port, not even through a redirect.
#include <mutex>

#include "support/file_server.h"
#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

// Built once and kept, so the bytes the servers send and the bytes the tests hash are the same.
const std::string& fileBody() {
    static const std::string body = noise(kMiB);
    return body;
}

// The Authorization headers a server saw, one entry per request ("" when none came).
class HeaderLog {
public:
    void add(const httplib::Request& req) {
        // Handlers run on the server's threads while the test reads from its own, so both sides
        // take the lock and seen() hands out a copy.
        std::lock_guard lock(m_mutex);
        m_seen.push_back(req.get_header_value("Authorization"));
    }
    [[nodiscard]] std::vector<std::string> seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_seen;
};

// Sets up two servers on different ports: api is the origin the client is configured for,
// elsewhere is a foreign one. Both note the header of each file request before answering it.
class ApiClientDownloadTest : public ServiceHarness {
protected:
    void SetUp() override {
        ServiceHarness::SetUp();
        // Captured by value below, because the handler runs after SetUp() has returned and this
        // local is gone.
        const std::string away = elsewhere.origin();
        // Must be registered before the pattern that follows: routes are tried in order, and
        // "/api/files/(.*)" would match this path too.
        api.routes().Get("/api/files/away",
                         [this, away](const httplib::Request& req, httplib::Response& res) {
                             apiSaw.add(req);
                             res.status = 302;
                             res.set_header("Location", away + "/files/a.bin");
                         });
        api.routes().Get("/api/files/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            apiSaw.add(req);
            // Only this one token is refused, so a test chooses the renewal path by storing it.
            if (req.get_header_value("Authorization") == "Bearer stale-token") {
                res.status = 401;
                res.set_content(R"({"success":false,"error":{"code":"UNAUTHORIZED","message":"expired"}})",
                                "application/json");
                return;
            }
            serveSized(res, fileBody());
        });
        api.routes().Post("/api/studio/session/refresh", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true,"data":{"studio_token":"fresh-token"}})", "application/json");
        });
        elsewhere.routes().Get("/files/moved", [this](const httplib::Request& req, httplib::Response& res) {
            elsewhereSaw.add(req);
            res.status = 302;
            // A relative address keeps host and port, so this redirect stays within one origin,
            // unlike the one on /api/files/away.
            res.set_header("Location", "/files/a.bin");
        });
        elsewhere.routes().Get("/files/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            elsewhereSaw.add(req);
            serveSized(res, fileBody());
        });
        api.start();
        elsewhere.start();
        // The base ends in /api, so the relative path "files/a.bin" reaches the route
        // /api/files/a.bin.
        prefs->setText(QString::fromLatin1(AppPreferences::kServerBaseUrlKey),
                       QString::fromStdString(api.origin() + "/api"));
        storeToken("api-token");
    }
    void TearDown() override {
        // The fixture lets go of the client and handles events already posted while both servers
        // still exist, and before the base class takes down the rest.
        client.reset();
        QCoreApplication::processEvents();
        ServiceHarness::TearDown();
    }
    void storeToken(const char* token) {
        StudioSession session;
        session.token = QString::fromLatin1(token);
        await(storage->saveSession(session));
    }
    // Ports are known only at run time, after the parameter tables are built, so the tables use
    // placeholders that are filled in here. Text without a placeholder, such as "files/a.bin",
    // passes through unchanged.
    QString address(const std::string& text) const {
        QString url = QString::fromStdString(text);
        url.replace(QStringLiteral("{api}"), QString::fromStdString(api.origin()));
        url.replace(QStringLiteral("{elsewhere}"), QString::fromStdString(elsewhere.origin()));
        return url;
    }
    DownloadResult download(const QString& url) {
        return await(client->downloadToFile(url, folder.filePath(QStringLiteral("a.bin")), {}));
    }

    ScriptedServer api;
    ScriptedServer elsewhere;
    HeaderLog apiSaw;
    HeaderLog elsewhereSaw;
    QTemporaryDir folder;
};

struct BearerCase {
    const char* name;
    const char* url;  // {api} and {elsewhere} stand for the servers' origins
    bool ok;
    // The exact headers expected, in order of arrival. An empty list means no request came at all,
    // while an entry of "" means one came without the header.
    std::vector<std::string> apiSaw;
    std::vector<std::string> elsewhereSaw;
};
void PrintTo(const BearerCase& c, std::ostream* os) {
    *os << c.name;
}

class BearerRule : public ApiClientDownloadTest, public ::testing::WithParamInterface<BearerCase> {};

TEST_P(BearerRule, TokenGoesOnlyToTheApiOrigin) {
    const auto& c = GetParam();
    const DownloadResult result = download(address(c.url));
    EXPECT_EQ(result.ok(), c.ok) << result.message.toStdString();
    if (c.ok) {
        EXPECT_EQ(sha256HexOfFile(result.filePath), sha256Hex(fileBody()));
    }
    EXPECT_EQ(apiSaw.seen(), c.apiSaw);
    EXPECT_EQ(elsewhereSaw.seen(), c.elsewhereSaw);
}

// The redirect from api to the other port must fail with elsewhere seeing nothing, so its list is
// empty. The redirect inside elsewhere takes two requests, /files/moved and then /files/a.bin,
// hence two empty entries.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BearerRule,
    ::testing::Values(
        BearerCase{"api_path", "files/a.bin", true, {"Bearer api-token"}, {}},
        BearerCase{"api_absolute_address", "{api}/api/files/a.bin", true, {"Bearer api-token"}, {}},
        BearerCase{"another_port", "{elsewhere}/files/a.bin", true, {}, {""}},
        BearerCase{
            "api_redirecting_to_another_port", "{api}/api/files/away", false, {"Bearer api-token"}, {}},
        BearerCase{"another_port_redirecting_within_itself", "{elsewhere}/files/moved", true, {}, {"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiClientDownloadTest, AnExpiredTokenIsRenewedOnceAndTheFileFetchedAgain) {
    storeToken("stale-token");
    const DownloadResult result = download(QStringLiteral("files/a.bin"));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(sha256HexOfFile(result.filePath), sha256Hex(fileBody()));
    // Exactly two requests: the refused one and a single retry with the token the refresh route
    // handed out.
    EXPECT_EQ(apiSaw.seen(), (std::vector<std::string>{"Bearer stale-token", "Bearer fresh-token"}));
}

}  // namespace
}  // namespace kestrova::testkit
