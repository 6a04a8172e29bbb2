/*
 * Drives the account flow end to end against a running test service and checks what is left in
 * storage after each step. A verified phone code gives an account session, and that session is
 * then exchanged for a service session; refreshing replaces the account tokens, and logging out
 * removes both sessions. The failing paths check the reported error code, the stored state, or
 * both. The quota row cases need no service, since they hand parsed JSON straight to a static
 * function.
 */
#include "core/network/wire_contract.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

using AccountRepositoryTest = ServiceHarness;

TEST_F(AccountRepositoryTest, SignInStoresBothSessionsWithTheCoinRow) {
    await(accounts->sendPhoneCode(QString::fromLatin1(kPhone)));
    const auto account = await(accounts->verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone)));
    EXPECT_FALSE(account.accessToken.isEmpty());
    EXPECT_FALSE(account.refreshToken.isEmpty());
    EXPECT_TRUE(account.account.phoneMasked.contains(QStringLiteral("****")));
    EXPECT_EQ(await(accounts->getStoredAccountSession())->accessToken, account.accessToken);

    // The account session is the input here; the service session it opens has its own token and is
    // read back through a different call.
    const auto session = await(accounts->createUnifiedAccountSession(account));
    EXPECT_FALSE(session.token.isEmpty());
    EXPECT_EQ(await(accounts->getStoredSession())->token, session.token);
    const auto rows = await(accounts->getQuotaBalances());
    const auto coin = std::find_if(rows.begin(), rows.end(),
                                   [](const QuotaBalance& r) { return r.quotaType == QStringLiteral("Z_COIN"); });
    // An assertion that stops the test, because coin is dereferenced next and must not be the end
    // iterator.
    ASSERT_NE(coin, rows.end());
    EXPECT_EQ(coin->remaining, 200);
}

TEST_F(AccountRepositoryTest, RefreshKeepsTheAccountAndStoresNewTokens) {
    signIn();
    // Copied out before the refresh, so the old tokens are still there to compare once the store
    // holds the new ones.
    const auto before = *await(accounts->getStoredAccountSession());
    const auto after = await(accounts->refreshAccountSession(before));
    EXPECT_NE(after.accessToken, before.accessToken);
    EXPECT_EQ(after.account.phoneMasked, before.account.phoneMasked);
    EXPECT_EQ(await(accounts->getStoredAccountSession())->accessToken, after.accessToken);
    // The renewed account session still opens a service session.
    EXPECT_FALSE(await(accounts->createUnifiedAccountSession(after)).token.isEmpty());
}

TEST_F(AccountRepositoryTest, RejectedCodeStoresNothing) {
    await(accounts->sendPhoneCode(QString::fromLatin1(kPhone)));
    (void)failureOf(accounts->verifyPhoneCode(QStringLiteral("111111"), QString::fromLatin1(kPhone)));
    EXPECT_FALSE(await(accounts->getStoredAccountSession()));
}

TEST_F(AccountRepositoryTest, InvalidPhoneIsRefusedWithTheServiceText) {
    const ApiException e = failureOf(accounts->sendPhoneCode(QStringLiteral("12345")));
    EXPECT_EQ(e.code(), QStringLiteral("ACCOUNT_REQUEST_ERROR"));
}

TEST_F(AccountRepositoryTest, LogoutClearsBothSessions) {
    signIn();
    const auto account = *await(accounts->getStoredAccountSession());
    await(accounts->logoutAccount(account));
    EXPECT_FALSE(await(accounts->getStoredAccountSession()));
    EXPECT_FALSE(await(accounts->getStoredSession()));
}

TEST_F(AccountRepositoryTest, LogoutWithServiceDownStillClearsThenReports) {
    signIn();
    const auto account = *await(accounts->getStoredAccountSession());
    // With the service gone the remote part of the logout must fail, so the empty reads below show
    // that local clearing does not depend on its answer.
    service->stop();
    const ApiException e = failureOf(accounts->logoutAccount(account));
    EXPECT_EQ(e.code(), QStringLiteral("NETWORK_ERROR"));
    EXPECT_FALSE(await(accounts->getStoredAccountSession()));
    EXPECT_FALSE(await(accounts->getStoredSession()));
    // Asks the preferences directly as well, without going through the repository.
    EXPECT_FALSE(prefs->getStoredAccountSession());
}

TEST_F(AccountRepositoryTest, ServiceSessionWithAnExpiredAccountTokenIsRefused) {
    signIn();
    auto account = *await(accounts->getStoredAccountSession());
    // Only this local copy changes; the stored account session keeps its token.
    account.accessToken = QStringLiteral("unknown-access-token");
    const ApiException e = failureOf(accounts->createUnifiedAccountSession(account));
    EXPECT_TRUE(e.code().has_value());
}

struct QuotaCase {
    const char* name;
    const char* payload;
    int rows;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const QuotaCase& c, std::ostream* os) { *os << c.name; }
class QuotaRows : public ::testing::TestWithParam<QuotaCase> {};
TEST_P(QuotaRows, AreFoundWhereverTheyStand) {
    EXPECT_EQ(AccountRepository::quotaRowsFrom(Json::parse(GetParam().payload)).size(), GetParam().rows);
}
// When both keys are present, items wins over value: the "items" case has one row there and an
// empty value array, and gives 1. A null items falls through to value, where even an empty object
// counts as a row. An object under items gives 0 rows rather than an error.
INSTANTIATE_TEST_SUITE_P(
    Payloads, QuotaRows,
    ::testing::Values(QuotaCase{"empty_items", R"({"items":[]})", 0},
                      QuotaCase{"array", R"([{"quota_type":"Z_COIN"},{"quota_type":"X"}])", 2},
                      QuotaCase{"items", R"({"items":[{"quota_type":"Z_COIN"}],"value":[]})", 1},
                      QuotaCase{"value", R"({"value":[{"quota_type":"Z_COIN"}]})", 1},
                      QuotaCase{"null_items_then_value", R"({"items":null,"value":[{}]})", 1},
                      QuotaCase{"no_array", R"({"quota_type":"Z_COIN"})", 0},
                      QuotaCase{"items_not_array", R"({"items":{"a":1}})", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountRepositoryTest, HealthCheckReachesTheService) {
    DashboardRepository dashboard(client);
    EXPECT_TRUE(await(dashboard.fetchHealth()).status.has_value());
    // The envelope is well formed and marked successful, so the expected error comes from decoding
    // its data, not from the transport or a refusal by the service.
    addFault("api/health", R"(body:{"success":true,"data":{"status":"ok","version":3}})");
    EXPECT_THROW((void)await(dashboard.fetchHealth()), DecodingError);
}

}  // namespace
}  // namespace kestrova::testkit
