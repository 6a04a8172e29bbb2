// Account service: SMS codes, sign-in, account token renewal, logout.

#include <mutex>

#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

// Drives the account endpoints through the service fixture, from requesting an SMS code to signing
// in, renewing tokens and logging out. Most tests follow the client's path: requestCode(),
// verify(), then openSession() to trade the account token for a studio token, and they check both
// the status and the shape of the error. advance() moves the service's time, so waits and expiries
// are tested without sleeping. Refused phone numbers run as a parameterised suite, and a derived
// fixture covers generated codes.
class AccountsTest : public ServiceFixture {};

struct BadPhoneCase {
    // Becomes part of the test name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // Raw text and not a Json value, so that a body which is not JSON at all can be a case too.
    std::string body;
    // Makes googletest print the case's name in failure messages in place of a dump of the
    // struct's bytes.
    friend void PrintTo(const BadPhoneCase& c, std::ostream* os) { *os << c.name; }
};

class PhoneStartRefuses : public ServiceFixture, public ::testing::WithParamInterface<BadPhoneCase> {};

TEST_P(PhoneStartRefuses, WithDetail) {
    const Reply reply = postRaw(api(wire::kPhoneStartPath), GetParam().body);
    EXPECT_EQ(reply.status, 400) << reply.raw;
    EXPECT_TRUE(isDetailError(reply));
}

// Each case breaks one thing: ten or twelve digits around the valid eleven, the first digit, a
// letter in last place, a JSON number in place of a string, a missing field, and a form body in
// place of JSON.
INSTANTIATE_TEST_SUITE_P(
    Phones, PhoneStartRefuses,
    ::testing::Values(BadPhoneCase{"TenDigits", R"({"phone_number": "1380000000"})"},
                      BadPhoneCase{"TwelveDigits", R"({"phone_number": "138000000000"})"},
                      BadPhoneCase{"NotStartingWithOne", R"({"phone_number": "23800000000"})"},
                      BadPhoneCase{"Letter", R"({"phone_number": "1380000000a"})"},
                      BadPhoneCase{"Number", R"({"phone_number": 13800000000})"},
                      BadPhoneCase{"Missing", R"({"device_id": "d"})"},
                      BadPhoneCase{"NotJson", "phone=13800000000"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AccountsTest, SecondCodeWithinSixtySecondsIsRefused) {
    ASSERT_EQ(requestCode().status, 200);

    const Reply again = requestCode();
    EXPECT_EQ(again.status, 429);
    EXPECT_TRUE(isDetailError(again));
    EXPECT_EQ(requestCode("13900000000").status, 200) << "the wait is per phone";

    // Pins the limit from both sides: refused at 59 seconds, accepted at 60. It also shows that a
    // refused request does not restart the wait, or the one at 60 would fail as well.
    advance(59s);
    EXPECT_EQ(requestCode().status, 429);
    advance(1s);
    EXPECT_EQ(requestCode().status, 200);
}

// All three failures answer 400, so the status alone cannot tell them apart; only the detail text
// can.
TEST_F(AccountsTest, VerifyRefusesWithoutCodeWrongCodeAndExpiredCode) {
    const Reply none = verify(kCode);
    EXPECT_EQ(none.status, 400);
    EXPECT_TRUE(isDetailError(none));

    ASSERT_EQ(requestCode().status, 200);
    const Reply wrong = verify("111111");
    EXPECT_EQ(wrong.status, 400);
    EXPECT_TRUE(isDetailError(wrong));

    // One second past five minutes, by which time the code must have lapsed. The correct code is
    // sent, so the refusal comes from its age.
    advance(301s);
    const Reply expired = verify(kCode);
    EXPECT_EQ(expired.status, 400);
    EXPECT_TRUE(isDetailError(expired));
    // The user has to learn whether to retype the code or ask for a new one, so the two messages
    // must differ.
    EXPECT_NE(expired.body["detail"], wrong.body["detail"]);
}

// The loop uses up the five tries, each answered with 400. The sixth try sends the right code and
// must fail too, which stops guessing from going on until a hit.
TEST_F(AccountsTest, CodeIsBurnedAfterFiveWrongTries) {
    ASSERT_EQ(requestCode().status, 200);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(verify("000000").status, 400);
    EXPECT_EQ(verify(kCode).status, 400) << "the right code no longer works";
}

// The second call repeats the request that just succeeded, so its refusal shows that signing in
// consumes the code.
TEST_F(AccountsTest, CodeWorksOnce) {
    ASSERT_EQ(requestCode().status, 200);
    ASSERT_EQ(verify(kCode).status, 200);
    EXPECT_EQ(verify(kCode).status, 400);
}

TEST_F(AccountsTest, FirstSignInCreatesAccountWithGrantOnlyOnce) {
    ASSERT_EQ(requestCode().status, 200);
    const Reply first = verify(kCode);
    ASSERT_EQ(first.status, 200) << first.raw;
    const Json& body = first.body;
    EXPECT_FALSE(body.contains("success")) << "account endpoints answer without the envelope";
    EXPECT_FALSE(body.value("access_token", "").empty());
    EXPECT_FALSE(body.value("refresh_token", "").empty());
    EXPECT_TRUE(isIsoDateTime(body["access_expires_at"])) << body["access_expires_at"];
    EXPECT_TRUE(isIsoDateTime(body["refresh_expires_at"]));
    EXPECT_FALSE(body["account"].value("id", "").empty());
    EXPECT_EQ(body["account"]["phone_masked"], "138****0000");
    EXPECT_EQ(body["account"]["status"], "active");

    // The balance is read with a studio token, so the account's access token is first exchanged
    // through openSession().
    const std::string token = openSession(body["access_token"]).body["data"][wire::kStudioTokenKey];
    EXPECT_EQ(balance(token), 200);

    // Gets past the resend wait; without it the next requestCode() would answer 429.
    advance(60s);
    ASSERT_EQ(requestCode().status, 200);
    const Reply second = verify(kCode);
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(second.body["account"]["id"], body["account"]["id"]);
    // Still 200: a second grant for the same account would show up as 400.
    EXPECT_EQ(balance(openSession(second.body["access_token"]).body["data"][wire::kStudioTokenKey]), 200);
}

// Removes the fixed code from the options, so the service has to generate one, and records what is
// handed to the callback, the test's only way to learn it.
class RandomCodeFixture : public ServiceFixture {
protected:
    void configure(Options& options) override {
        options.smsCode.reset();
        options.onSmsCode = [this](const std::string& phone, const std::string& code) {
            // The callback may run on a server thread while the test thread reads the list, so
            // both sides take the mutex.
            std::lock_guard lock(mutex);
            delivered.emplace_back(phone, code);
        };
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> delivered;
};

TEST_F(RandomCodeFixture, CodeGoesToTheSinkAndSignsIn) {
    ASSERT_EQ(requestCode().status, 200);
    std::string code;
    {
        // The code is copied out and the lock released before verify(), so no request is sent
        // while the mutex is held.
        std::lock_guard lock(mutex);
        ASSERT_EQ(delivered.size(), 1u);
        // The callback is given the masked number, first three and last four digits, but the code
        // in full.
        EXPECT_EQ(delivered[0].first, "138****0000");
        code = delivered[0].second;
    }
    EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{6}"))) << code;
    EXPECT_EQ(verify(code).status, 200);
}

TEST_F(AccountsTest, AccountRefreshRotatesTokens) {
    const AccountTokens tokens = signIn();
    const Reply renewed =
        post(api(wire::kAccountRefreshPath), {{"refresh_token", tokens.refresh}, {"device_id", kDevice}});
    ASSERT_EQ(renewed.status, 200) << renewed.raw;
    const std::string access = renewed.body["access_token"];
    EXPECT_NE(access, tokens.access);
    EXPECT_NE(renewed.body["refresh_token"], tokens.refresh);
    EXPECT_TRUE(isIsoDateTime(renewed.body["access_expires_at"]));
    EXPECT_EQ(renewed.body["account"]["id"], tokens.account["id"]);

    // Repeats the renewal with the token just spent, from the same device, so its earlier use is
    // what gets it refused.
    const Reply reused =
        post(api(wire::kAccountRefreshPath), {{"refresh_token", tokens.refresh}, {"device_id", kDevice}});
    EXPECT_EQ(reused.status, 401);
    EXPECT_TRUE(isDetailError(reused));
    EXPECT_EQ(openSession(tokens.access).status, 401) << "the old access token is replaced";
    // Checked last on purpose: the new session must survive the attempt to reuse the old refresh
    // token.
    EXPECT_EQ(openSession(access).status, 200);
}

// The wrong device is tried while the token is still fresh, so that 401 comes from the device. The
// second attempt uses the right device thirty days and one second later, so that one comes from
// age.
TEST_F(AccountsTest, AccountRefreshRefusesOtherDeviceAndExpiredToken) {
    const AccountTokens tokens = signIn();
    const Reply otherDevice =
        post(api(wire::kAccountRefreshPath), {{"refresh_token", tokens.refresh}, {"device_id", "device-2"}});
    EXPECT_EQ(otherDevice.status, 401);
    EXPECT_TRUE(isDetailError(otherDevice));

    advance(std::chrono::hours(24 * 30) + 1s);
    const Reply expired =
        post(api(wire::kAccountRefreshPath), {{"refresh_token", tokens.refresh}, {"device_id", kDevice}});
    EXPECT_EQ(expired.status, 401);
    EXPECT_TRUE(isDetailError(expired));
}

TEST_F(AccountsTest, LogoutEndsTheAccountSessionAndItsServiceTokens) {
    const AccountTokens tokens = signIn();
    const std::string studio = openSession(tokens.access).body["data"][wire::kStudioTokenKey];
    // Shows the studio token working first; otherwise the 401 after logout would prove nothing.
    ASSERT_EQ(get(api(wire::kQuotaPath), studio).status, 200);

    // A valid refresh token alone is not enough to log out. The successful logout that follows
    // shows this refused attempt left the session in place.
    const Reply noBearer =
        post(api(wire::kAccountLogoutPath), {{"refresh_token", tokens.refresh}, {"device_id", kDevice}});
    EXPECT_EQ(noBearer.status, 401);
    EXPECT_TRUE(isDetailError(noBearer));

    const Reply out = post(api(wire::kAccountLogoutPath),
                           {{"refresh_token", tokens.refresh}, {"device_id", kDevice}}, tokens.access);
    ASSERT_EQ(out.status, 200) << out.raw;

    EXPECT_EQ(
        post(api(wire::kAccountRefreshPath), {{"refresh_token", tokens.refresh}, {"device_id", kDevice}})
            .status,
        401);
    // Logging out of the account must also end the studio token opened from it, both for direct
    // use and for renewal.
    EXPECT_EQ(get(api(wire::kQuotaPath), studio).status, 401);
    EXPECT_EQ(
        post(api(wire::kStudioSessionRefreshPath), {{"studio_token", studio}, {"device_id", kDevice}}).status,
        401);
}

// After three hours the access token is to have expired while the thirty-day refresh token has
// not, so a client returning late can still end its session.
TEST_F(AccountsTest, LogoutAcceptsAnExpiredAccessToken) {
    const AccountTokens tokens = signIn();
    advance(std::chrono::hours(3));
    EXPECT_EQ(post(api(wire::kAccountLogoutPath), {{"refresh_token", tokens.refresh}, {"device_id", kDevice}},
                   tokens.access)
                  .status,
              200);
    // The 200 above could come from a logout that did nothing; the refused renewal shows the
    // session really ended.
    EXPECT_EQ(
        post(api(wire::kAccountRefreshPath), {{"refresh_token", tokens.refresh}, {"device_id", kDevice}})
            .status,
        401);
}

}  // namespace
}  // namespace kestrova::local::testing
