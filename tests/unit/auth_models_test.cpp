/*
 * Checks how session, quota and health records are read from JSON, and how the two session records
 * survive being written and read again. Reading is lenient about absent optional fields, which
 * take defaults, but a wrong type in a required or checked field throws DecodingError. Each test
 * feeds literal JSON text through parse() into a fromJson, so the bodies show exactly which shapes
 * are accepted.
 */
#include <gtest/gtest.h>

#include "core/session/session_records.h"

using namespace kestrova;

namespace {

Json parse(const char* text) { return Json::parse(text); }

TEST(UnifiedAccountSession, VerifyAnswerWithoutAccount) {
    const auto session = UnifiedAccountSession::fromJson(parse(R"({"access_token":"a","refresh_token":"r"})"));
    EXPECT_EQ(session.accessToken, QStringLiteral("a"));
    EXPECT_EQ(session.account.id, QString());
    EXPECT_EQ(session.account.phoneMasked, QString());
    EXPECT_EQ(session.account.status, QStringLiteral("active"));
    // Missing dates are "now".
    EXPECT_LE(std::abs(session.accessExpiresAt.secsTo(QDateTime::currentDateTime())), 5);
}

TEST(UnifiedAccountSession, CopyWithOnlyNewAccessToken) {
    const auto session = UnifiedAccountSession::fromJson(parse(
        R"({"access_token":"a1","refresh_token":"r1","access_expires_at":"2026-12-15T10:00:00Z",
            "refresh_expires_at":"2027-01-15T10:00:00Z","account":{"id":"u1","phone_masked":"138****0000"}})"));
    // The answer lacks a refresh token, an access expiry and an account, and its refresh expiry is
    // unreadable. In each case the old value must survive: a date that cannot be read counts as
    // absent here and does not become "now".
    const auto next = session.copyWithTokens(parse(R"({"access_token":"a2","refresh_expires_at":"not a date"})"));
    EXPECT_EQ(next.accessToken, QStringLiteral("a2"));
    EXPECT_EQ(next.refreshToken, QStringLiteral("r1"));
    EXPECT_EQ(next.accessExpiresAt, session.accessExpiresAt);
    EXPECT_EQ(next.refreshExpiresAt, session.refreshExpiresAt);
    EXPECT_EQ(next.account.phoneMasked, QStringLiteral("138****0000"));
}

TEST(UnifiedAccountSession, RoundTripKeepsInstantsAndKeyOrder) {
    const auto session = UnifiedAccountSession::fromJson(parse(
        R"({"access_token":"a","refresh_token":"r","access_expires_at":"2026-12-15T10:00:00.250+08:00",
            "refresh_expires_at":"2027-01-15T10:00:00Z","account":{"id":"u","phone_masked":"p","status":"locked"}})"));
    const Json json = session.toJson();
    std::vector<std::string> keys;
    // The order of iteration is recorded because it is part of the expectation: sorted keys would
    // put access_expires_at before access_token.
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"access_token", "refresh_token", "access_expires_at",
                                              "refresh_expires_at", "account"}));
    const auto back = UnifiedAccountSession::fromJson(json);
    // Instants are compared in milliseconds, so the written text may use another offset:
    // 10:00:00.250+08:00 equals 02:00:00.250Z. The .250 also shows that fractions of a second are
    // kept.
    EXPECT_EQ(back.accessExpiresAt.toMSecsSinceEpoch(), session.accessExpiresAt.toMSecsSinceEpoch());
    EXPECT_EQ(back.refreshExpiresAt.toMSecsSinceEpoch(), session.refreshExpiresAt.toMSecsSinceEpoch());
    EXPECT_EQ(back.account.status, QStringLiteral("locked"));
}

TEST(StudioSession, DefaultsAndRows) {
    const auto session = StudioSession::fromJson(parse(
        R"({"studio_token":"t","quota_balances":[{"quota_type":"Z_COIN","total":200,"used":20,"remaining":180},
            {"quota_type":"OTHER"}, 7]})"));
    EXPECT_EQ(session.token, QStringLiteral("t"));
    // The bare 7 is not an object and is dropped, so three entries give two rows. The size is
    // asserted because the rows are indexed next.
    ASSERT_EQ(session.quotaBalances.size(), 2);
    EXPECT_EQ(session.quotaBalances[0], (QuotaBalance{QStringLiteral("Z_COIN"), 200, 20, 180}));
    EXPECT_EQ(session.quotaBalances[1], (QuotaBalance{QStringLiteral("OTHER"), 0, 0, 0}));
    // The body carries no engine information, so these texts are the built-in defaults.
    EXPECT_EQ(session.publicEngineInfo.workflowEngineName, QStringLiteral("Kestrova 自研算法引擎"));
    EXPECT_EQ(session.publicEngineInfo.imageEngineName, QStringLiteral("Kestrova Vision Engine"));
    EXPECT_EQ(session.publicEngineInfo.engineStatus, QStringLiteral("正常"));
    const auto back = StudioSession::fromJson(session.toJson());
    EXPECT_EQ(back.quotaBalances, session.quotaBalances);
}

class StudioSessionRejects : public ::testing::TestWithParam<const char*> {};
TEST_P(StudioSessionRejects, WithoutTextToken) {
    EXPECT_THROW((void)StudioSession::fromJson(parse(GetParam())), DecodingError);
}
// The token has no default: absent, null, a number, and a body that is not an object all fail.
INSTANTIATE_TEST_SUITE_P(Bodies, StudioSessionRejects,
                         ::testing::Values(R"({})", R"({"studio_token":null})", R"({"studio_token":42})", R"([])"));

struct HealthCase {
    const char* body;
    bool ok;
};
inline void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.body; }
class HealthRead : public ::testing::TestWithParam<HealthCase> {};
TEST_P(HealthRead, TypeRules) {
    if (GetParam().ok) {
        EXPECT_NO_THROW((void)HealthStatus::fromJson(parse(GetParam().body)));
    } else {
        EXPECT_THROW((void)HealthStatus::fromJson(parse(GetParam().body)), DecodingError);
    }
}
// Absent and null fields pass, while a number or an object where text is expected fails. The last
// body is valid JSON but a bare string, not an object.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HealthRead,
    ::testing::Values(HealthCase{R"({"status":"ok","api":"ok","database":"ok","redis":"ok","version":"1.2",
                                     "timestamp":"2026-12-15T00:00:00Z"})", true},
                      HealthCase{R"({})", true}, HealthCase{R"({"version":null})", true},
                      HealthCase{R"({"version":3})", false}, HealthCase{R"({"timestamp":17})", false},
                      HealthCase{R"({"redis":{"ok":true}})", false}, HealthCase{R"("ok")", false}));

// Text that is not a date is tolerated and gives the epoch, whereas a number such as 17 in the
// same field throws.
TEST(HealthStatus, UnreadableTimestampIsEpoch) {
    EXPECT_EQ(HealthStatus::fromJson(parse(R"({"timestamp":"yesterday"})")).timestamp.toMSecsSinceEpoch(), 0);
}

}  // namespace
