// Service sessions, the bearer check of every service endpoint, quota and health.

#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

// Overrides no options, so these tests run on the service's defaults apart from the fixed code and
// the test clock.
class SessionsTest : public ServiceFixture {};

TEST_F(SessionsTest, SessionAnswersTokenQuotaAndEngineNamesInTheEnvelope) {
    const Reply reply = openSession(signIn().access);
    // Fatal, because the lines below index into the body and make sense only for a successful
    // answer.
    ASSERT_EQ(reply.status, 200) << reply.raw;
    ASSERT_EQ(reply.body["success"], true);
    const Json& data = reply.body["data"];
    EXPECT_FALSE(data.value(wire::kStudioTokenKey, "").empty());
    EXPECT_TRUE(isIsoDateTime(data["expires_at"]));

    ASSERT_TRUE(data["quota_balances"].is_array());
    // Also fatal, as the next line takes element 0.
    ASSERT_EQ(data["quota_balances"].size(), 1u);
    const Json& row = data["quota_balances"][0];
    EXPECT_EQ(row["quota_type"], "Z_COIN");
    EXPECT_EQ(row["total"], 200);
    EXPECT_EQ(row["used"], 0);
    // A new account has spent nothing, so remaining equals total: 200 - 0 = 200.
    EXPECT_EQ(row["remaining"], 200);

    for (const char* key : {"image_engine_name", "copy_engine_name", "poster_engine_name",
                            "workflow_engine_name", "engine_status"}) {
        EXPECT_TRUE(data["public_engine_info"][key].is_string()) << key;
    }
}

TEST_F(SessionsTest, SessionNeedsAValidAccountAccessToken) {
    const AccountTokens tokens = signIn();
    // Taken while the account token is still valid, to show below that a service token cannot open
    // another session.
    const std::string studio = openSession(tokens.access).body["data"][wire::kStudioTokenKey];

    // The three cases are no header, a token that was not issued, and a real token of the wrong
    // kind.
    for (const std::string& bad : {std::string(), std::string("ka_unknown"), studio}) {
        const Reply reply = openSession(bad);
        EXPECT_EQ(reply.status, 401) << "token '" << bad << "'";
        EXPECT_TRUE(isEnvelopeError(reply));
    }
    // Moves the clock 7201 s past sign-in. The same access token opened a session above, so its
    // age is what makes the next call fail.
    advance(2h + 1s);
    const Reply expired = openSession(tokens.access);
    EXPECT_EQ(expired.status, 401);
    EXPECT_TRUE(isEnvelopeError(expired));
}

TEST_F(SessionsTest, ExpiredServiceTokenIsRefusedAndCanBeRenewedOnce) {
    const std::string token = studioToken();
    // No extra second is needed: real time goes on running under the offset, so the token is at
    // least 3600 s old when the request arrives.
    advance(3600s);
    const Reply refused = get(api(wire::kQuotaPath), token);
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(isEnvelopeError(refused));

    // The old token travels in the body with its device id, and no bearer header is sent. Renewal
    // has to accept a token that the quota endpoint has just refused as expired.
    const Reply renewed =
        post(api(wire::kStudioSessionRefreshPath), {{"studio_token", token}, {"device_id", kDevice}});
    ASSERT_EQ(renewed.status, 200) << renewed.raw;
    const std::string fresh = renewed.body["data"][wire::kStudioTokenKey];
    EXPECT_NE(fresh, token);
    EXPECT_EQ(renewed.body["data"]["quota_balances"][0]["remaining"], 200)
        << "the renewal carries the quota rows";
    EXPECT_TRUE(renewed.body["data"]["public_engine_info"].is_object());
    // Proves that the new token works at the advanced time and that renewal neither resets nor
    // spends the balance.
    EXPECT_EQ(balance(fresh), 200);

    // Repeats the same request. The first renewal replaced the token, so a client that loses the
    // new one cannot renew with the old one again.
    const Reply again =
        post(api(wire::kStudioSessionRefreshPath), {{"studio_token", token}, {"device_id", kDevice}});
    EXPECT_EQ(again.status, 401) << "the replaced token is gone";
    EXPECT_TRUE(isEnvelopeError(again));
}

TEST_F(SessionsTest, RenewalRefusesUnknownTokenOtherDeviceAndMissingFields) {
    const std::string token = studioToken();
    const Reply unknown =
        post(api(wire::kStudioSessionRefreshPath), {{"studio_token", "ks_unknown"}, {"device_id", kDevice}});
    EXPECT_EQ(unknown.status, 401);
    EXPECT_TRUE(isEnvelopeError(unknown));

    // studioToken opened the session for "device-1", so the right token with another device id is
    // still refused.
    const Reply otherDevice =
        post(api(wire::kStudioSessionRefreshPath), {{"studio_token", token}, {"device_id", "device-2"}});
    EXPECT_EQ(otherDevice.status, 401);

    // A missing device_id is a malformed request and gets 400, unlike a wrong device_id, which
    // gets 401.
    const Reply missing = post(api(wire::kStudioSessionRefreshPath), {{"studio_token", token}});
    EXPECT_EQ(missing.status, 400);
    EXPECT_TRUE(isEnvelopeError(missing));
    // Runs last on purpose: the original token must still work after all three refusals.
    EXPECT_EQ(balance(token), 200) << "failed renewals leave the token alone";
}

// One endpoint to run the token checks against. The name becomes the test name's suffix, so it
// must be unique and suit a gtest name, and body is used only when method is not "GET".
struct ProtectedCase {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    // gtest finds this by argument-dependent lookup and prints "GET" with the path in place of the
    // struct's raw bytes.
    friend void PrintTo(const ProtectedCase& c, std::ostream* os) { *os << c.method << ' ' << c.path; }
};

class ServiceEndpointsCheckTheToken : public ServiceFixture,
                                      public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(ServiceEndpointsCheckTheToken, MissingUnknownAccountOrExpiredTokenGets401) {
    const AccountTokens tokens = signIn();
    const std::string studio = openSession(tokens.access).body["data"][wire::kStudioTokenKey];
    const auto call = [&](const std::string& token) {
        const ProtectedCase& c = GetParam();
        // The conversion to std::string compares the text; comparing two const char* values would
        // compare addresses.
        return std::string(c.method) == "GET" ? get(c.path, token) : postRaw(c.path, c.body, token);
    };

    // The account access token stands here as the wrong kind, the reverse of the session test,
    // where the service token is the wrong kind.
    for (const std::string& bad : {std::string(), std::string("ks_unknown"), tokens.access}) {
        const Reply reply = call(bad);
        EXPECT_EQ(reply.status, 401) << "token '" << bad << "': " << reply.raw;
        EXPECT_TRUE(isEnvelopeError(reply));
    }
    // Comes after the loop so that the refusals above cannot be put down to expiry. From here on
    // the studio token is refused for its age.
    advance(3600s);
    const Reply expired = call(studio);
    EXPECT_EQ(expired.status, 401) << expired.raw;
    EXPECT_TRUE(isEnvelopeError(expired));
}

// Adding a row runs the whole set of token checks on another endpoint. The test creates no order,
// so a 401 for "/KS1" also shows that the token is judged before the order is reported as unknown.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, ServiceEndpointsCheckTheToken,
    ::testing::Values(
        ProtectedCase{"Quota", "GET", api(wire::kQuotaPath), ""},
        ProtectedCase{"Dashboard", "GET", api(wire::kDashboardSummaryPath), ""},
        ProtectedCase{"Packs", "GET", api(wire::kWalletPacksPath), ""},
        ProtectedCase{"UsageLogs", "GET", api(wire::kUsageLogsPath), ""},
        ProtectedCase{"OrderStatus", "GET", api(wire::kWalletOrdersPath) + std::string("/KS1"), ""},
        ProtectedCase{"CreateOrder", "POST", api(wire::kWalletOrdersPath), R"({"pack_id": "pack-pro"})"},
        ProtectedCase{"Redeem", "POST", api(wire::kRedeemPath), R"({"redeem_code": "KESTROVA100"})"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SessionsTest, HealthNeedsNoTokenAndAnswersSixTexts) {
    const Reply reply = get(api(wire::kHealthPath));
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const Json& data = reply.body["data"];
    for (const char* key : {"status", "api", "database", "redis", "version"}) {
        EXPECT_TRUE(data[key].is_string()) << key;
    }
    // The sixth text, checked separately because it must also have the date-time form.
    EXPECT_TRUE(isIsoDateTime(data["timestamp"]));
}

TEST_F(SessionsTest, QuotaAnswersItemsWithTheCoinRow) {
    const Reply reply = get(api(wire::kQuotaPath), studioToken());
    ASSERT_EQ(reply.status, 200);
    const Json& items = reply.body["data"]["items"];
    ASSERT_TRUE(items.is_array());
    ASSERT_EQ(items.size(), 1u);
    // Compares the whole row, so an additional field fails the test. Json is ordered_json, whose
    // objects compare in sequence, so the order of the fields counts too.
    EXPECT_EQ(items[0], Json({{"quota_type", "Z_COIN"}, {"total", 200}, {"used", 0}, {"remaining", 200}}));
}

}  // namespace
}  // namespace kestrova::local::testing
