// Fault knobs: what each rule does to an answer, the admin endpoints, and the SPEC syntax.

#include <stdexcept>

#include "faults.h"
#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

// How an answer's body is checked: the two error kinds go through the fixture's checks, TextError
// means a body that is present but does not parse as JSON, and RawBody compares the text byte for
// byte.
enum class Expect { EnvelopeError, DetailError, TextError, RawBody };

struct FaultCase {
    const char* name;
    std::string fault;
    const char* method;
    std::string path;
    int status;
    Expect expect;
    // An empty string is a real expectation under RawBody, as in the EmptyBody case. Under the
    // other kinds it is not looked at.
    std::string body;  // for RawBody
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.fault; }
};

class FaultAnswers : public ServiceFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The rule goes in through the options, in the one-string PATTERN=SPEC form, so it already
    // applies to the first request of the test. FaultsTest below adds its rules to a running
    // service instead.
    void configure(Options& options) override { options.faults = {GetParam().fault}; }
};

TEST_P(FaultAnswers, InThePathsForm) {
    const FaultCase& c = GetParam();
    // A method other than GET is sent as a POST with an empty JSON object. The std::string wrapper
    // makes == compare the text and not the two pointers.
    const Reply reply = std::string(c.method) == "GET" ? get(c.path) : postRaw(c.path, "{}");
    EXPECT_EQ(reply.status, c.status) << reply.raw;
    switch (c.expect) {
        case Expect::EnvelopeError:
            EXPECT_TRUE(isEnvelopeError(reply));
            break;
        case Expect::DetailError:
            EXPECT_TRUE(isDetailError(reply));
            break;
        case Expect::TextError:
            // An empty body would not parse as JSON either, so both checks are needed to tell a
            // text answer from no content at all.
            EXPECT_FALSE(reply.raw.empty());
            EXPECT_TRUE(reply.body.is_discarded());
            break;
        case Expect::RawBody:
            EXPECT_EQ(reply.raw, c.body);
            break;
    }
}

// The error form follows the path and not the rule: the same status knob gives an envelope, a
// detail or plain text. A body knob replaces the answer's text as it stands, with status 200
// unless the rule also names one, so "status:500;body:[1,2]" gives 500 with exactly [1,2].
INSTANTIATE_TEST_SUITE_P(
    Rules, FaultAnswers,
    ::testing::Values(FaultCase{"Status503", "api/health=status:503", "GET", api(wire::kHealthPath), 503,
                                Expect::EnvelopeError, ""},
                      FaultCase{"LeadingSlashPattern", "/api/health=status:500", "GET",
                                api(wire::kHealthPath), 500, Expect::EnvelopeError, ""},
                      FaultCase{"AccountPathUsesDetail", "api/account/auth/*=status:502", "POST",
                                api(wire::kPhoneStartPath), 502, Expect::DetailError, ""},
                      FaultCase{"DownloadIsText", "downloads/*=status:503", "GET", wire::kUpdateFeedPath, 503,
                                Expect::TextError, ""},
                      FaultCase{"MalformedBody", "api/studio/quota=body:not-json", "GET",
                                api(wire::kQuotaPath), 200, Expect::RawBody, "not-json"},
                      FaultCase{"BodyWithStatus", "api/health=status:500;body:[1,2]", "GET",
                                api(wire::kHealthPath), 500, Expect::RawBody, "[1,2]"},
                      FaultCase{"EmptyBody", "api/health=body:", "GET", api(wire::kHealthPath), 200,
                                Expect::RawBody, ""},
                      FaultCase{"GlobInTheMiddle", "api/*/packs=status:429", "GET",
                                api(wire::kWalletPacksPath), 429, Expect::EnvelopeError, ""}),
    [](const auto& info) { return info.param.name; });

class FaultsTest : public ServiceFixture {
protected:
    // Pattern and spec travel as separate fields here, without the "=" that joins them in the
    // options. The reply is handed back so that a test can assert 200 before relying on the rule,
    // or look at a refusal.
    Reply addFault(const std::string& pattern, const std::string& spec) {
        return post("/admin/faults", {{"pattern", pattern}, {"spec", spec}});
    }
};

TEST_F(FaultsTest, TimesLimitsHowOftenARuleApplies) {
    ASSERT_EQ(addFault("api/health", "status:503;times:2").status, 200);
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 503);
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 503);
    // The first two requests used up times:2, so the third gets the normal answer.
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

TEST_F(FaultsTest, FirstMatchingRuleWinsAndOtherPathsAreUntouched) {
    // Both patterns match api/health, so the order of these two calls decides: the rule added
    // first answers with 502. Swapping them would give 503.
    ASSERT_EQ(addFault("api/health", "status:502").status, 200);
    ASSERT_EQ(addFault("api/*", "status:503").status, 200);
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 502);
    EXPECT_EQ(get(api(wire::kQuotaPath)).status, 503);
    EXPECT_EQ(get(wire::kUpdateFeedPath).status, 200);
}

TEST_F(FaultsTest, DropClosesWithoutAnAnswerAndTheServiceGoesOn) {
    ASSERT_EQ(addFault("api/health", "drop;times:1").status, 200);
    // The client is called directly because its result converts to false when no HTTP answer came
    // back, which is what a drop must look like from outside.
    const auto dropped = client->Get(api(wire::kHealthPath).c_str());
    EXPECT_FALSE(dropped) << "status " << (dropped ? dropped->status : 0);
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

TEST_F(FaultsTest, DelayHoldsTheAnswerBackThenAnswersNormally) {
    ASSERT_EQ(addFault("api/health", "delay:300").status, 200);
    const auto started = std::chrono::steady_clock::now();
    const Reply reply = get(api(wire::kHealthPath));
    // Only a lower bound is checked, as a busy machine may add to the delay. The steady clock
    // keeps a change of the system time from upsetting the measurement.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["success"], true);
}

TEST_F(FaultsTest, DelayDoesNotBlockOtherRequests) {
    ASSERT_EQ(addFault("api/health", "delay:1500;times:1").status, 200);
    // The slow request gets a client of its own, which leaves the fixture's client free for the
    // calls made meanwhile.
    std::thread slow([this] { makeClient()->Get(api(wire::kHealthPath).c_str()); });
    std::this_thread::sleep_for(100ms);  // let the slow request take its turn first
    const std::string token = studioToken();
    EXPECT_EQ(balance(token), 200) << "the state lock is not held while sleeping";
    // The thread uses the fixture through this, and destroying a thread that is still joinable
    // ends the whole program, so it has to be joined here.
    slow.join();
}

TEST_F(FaultsTest, KeepAliveConnectionSurvivesAFaultedPost) {
    const std::string token = studioToken();
    ASSERT_EQ(addFault(api(wire::kRedeemPath), "status:503;times:1").status, 200);
    // Both posts go through one keep-alive client so that they can share a connection. If the
    // faulted answer left the first request's body unread, those bytes would be taken for the
    // start of the second request.
    auto keepAlive = makeClient();
    keepAlive->set_keep_alive(true);
    const std::string body = R"({"redeem_code": "KESTROVA100"})";
    const auto first =
        keepAlive->Post(api(wire::kRedeemPath).c_str(), bearer(token), body, "application/json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 503);
    const auto second =
        keepAlive->Post(api(wire::kRedeemPath).c_str(), bearer(token), body, "application/json");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200) << second->body;
}

TEST_F(FaultsTest, AdminEndpointsAreNeverFaultedAndClearRemovesRules) {
    // As a glob, "*" covers the admin paths too. Were they not exempt, the DELETE below would get
    // a 500 and the rule could not be removed.
    ASSERT_EQ(addFault("*", "status:500").status, 200);
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 500);
    EXPECT_EQ(toReply(client->Delete("/admin/faults")).status, 200);
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

TEST_F(FaultsTest, AdminRefusesABadRule) {
    const Reply reply = addFault("api/health", "status:abc");
    EXPECT_EQ(reply.status, 400);
    EXPECT_TRUE(isDetailError(reply));
    // A refused rule leaves nothing behind, so health still answers normally.
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200);
}

TEST_F(FaultsTest, ExpireTokensForcesARenewal) {
    const std::string token = studioToken();
    ASSERT_EQ(toReply(client->Post("/admin/expire-tokens")).status, 200);
    const Reply refused = get(api(wire::kQuotaPath), token);
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(isEnvelopeError(refused));

    // The token that was just refused with 401 is still accepted here, together with the device
    // id, in exchange for a new one.
    const Reply renewed =
        post(api(wire::kStudioSessionRefreshPath), {{"studio_token", token}, {"device_id", kDevice}});
    ASSERT_EQ(renewed.status, 200) << renewed.raw;
    // The new token shows the 200 credits, so it works and leads to an account with its balance
    // intact.
    EXPECT_EQ(balance(renewed.body["data"][wire::kStudioTokenKey]), 200);
}

TEST(FaultOptions, BadRuleStopsTheStart) {
    Options options;
    options.faults = {"api/health=status:999"};
    // Construction stands outside EXPECT_THROW on purpose: the options' rules are parsed in
    // start(), and that is where the bad status 999 must surface.
    LocalService service(options);
    EXPECT_THROW(service.start(), std::invalid_argument);
}

class BadFaultSpec : public ::testing::TestWithParam<const char*> {};

TEST_P(BadFaultSpec, IsRefused) {
    EXPECT_THROW(parseFault(GetParam()), std::invalid_argument) << GetParam();
}

// Besides missing parts, bad numbers and unknown knobs, these cover combinations: the same knob
// twice, drop or lose together with another outcome, and times with nothing to repeat.
INSTANTIATE_TEST_SUITE_P(Specs, BadFaultSpec,
                         ::testing::Values("api/health", "=status:503", "api/x=", "api/x=status:abc",
                                           "api/x=status:700", "api/x=delay:-1", "api/x=times:0",
                                           "api/x=drop;status:500", "api/x=bogus:1", "api/x=delay:1;delay:2",
                                           "api/x=times:3", "api/x=lose:1", "api/x=lose;drop",
                                           "api/x=lose;status:500"));

struct GlobCase {
    const char* pattern;
    const char* path;
    bool matches;
    friend void PrintTo(const GlobCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.path; }
};

class Glob : public ::testing::TestWithParam<GlobCase> {};

TEST_P(Glob, Matches) {
    EXPECT_EQ(globMatch(GetParam().pattern, GetParam().path), GetParam().matches)
        << GetParam().pattern << " ~ " << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Patterns, Glob,
                         ::testing::Values(GlobCase{"api/health", "api/health", true},
                                           GlobCase{"api/health", "api/healthz", false},
                                           GlobCase{"api/wallet/*", "api/wallet/orders/KS1", true},
                                           GlobCase{"api/wallet/*", "api/wallet", false},
                                           GlobCase{"*", "", true}, GlobCase{"a*b*c", "axxbyyc", true},
                                           GlobCase{"a*b", "ab/c", false},
                                           GlobCase{"*quota", "api/studio/quota", true}));

}  // namespace
}  // namespace kestrova::local::testing
