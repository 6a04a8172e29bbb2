/*
 * Runs the dashboard's page state against the harness's service and checks what it shows after
 * loading, after a failure and after a quota change. Tests sign in and start the controller, then
 * open the page, which subscribes to the summary provider in the shared container. Reloads and
 * quota refreshes go through that provider, and closing the page ends the subscription.
 */
#include "core/network/wire_contract.h"
#include "features/dashboard/application/dashboard_provider.h"
#include "features/dashboard/presentation/pages/dashboard_page_state.h"
#include "support/controller_harness.h"

namespace kestrova::testkit {
namespace {

class DashboardPageTest : public ControllerHarness {
protected:
    DashboardPageState& open() {
        page = std::make_unique<DashboardPageState>(std::make_shared<DashboardSummarySubscription>(*container), controller);
        // Loading may end in "view" or "error", so each test still has to check which.
        waitUntil([this] { return page->viewState() != QStringLiteral("loading"); });
        return *page;
    }
    // The page is built on the harness's container and controller, so it must go before they do.
    void TearDown() override {
        page.reset();
        ControllerHarness::TearDown();
    }
    std::unique_ptr<DashboardPageState> page;
};

TEST_F(DashboardPageTest, NewAccountShowsRecommendedTemplatesAndBalance) {
    signIn();
    startController();
    auto& p = open();
    EXPECT_EQ(p.viewState(), QStringLiteral("view"));  // recommended templates are always there
    EXPECT_FALSE(p.recommendedTemplates().isEmpty());
    EXPECT_EQ(p.metrics().size(), 6);
    EXPECT_EQ(p.metrics().value(5).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("200"));
    EXPECT_EQ(p.metrics().value(4).toMap().value(QStringLiteral("value")).toString().right(1), QStringLiteral("h"));
    EXPECT_EQ(p.quotaUsedShare(), 0.0);
}

TEST_F(DashboardPageTest, FailureShowsTheScrubbedErrorAndRetryFetchesAgain) {
    signIn();
    startController();
    // Limited to one answer, so the reload below reaches the service normally.
    addFault("api/dashboard/summary",
             R"(status:500;times:1;body:{"success":false,"error":{"code":"X","message":"doubao 超时"}})");
    auto& p = open();
    EXPECT_EQ(p.viewState(), QStringLiteral("error"));
    EXPECT_EQ(p.errorText(), QStringLiteral("Kestrova 自研算法引擎 超时"));
    p.reload();
    waitUntil([&] { return p.viewState() == QStringLiteral("view"); });
}

TEST_F(DashboardPageTest, QuotaRefreshFetchesTheSummaryAgain) {
    signIn();
    startController();
    auto& p = open();
    auto first = container->read(dashboardSummaryProvider);
    (void)await(container->read(apiClientProvider)->postJson(QString::fromLatin1(wire::kRedeemPath),
                                                             Json{{"redeem_code", "KESTROVA100"}}));
    await(controller->refreshQuotaState());
    EXPECT_NE(container->read(dashboardSummaryProvider), first);
    waitUntil([&] { return p.viewState() == QStringLiteral("view"); });
    // The new account's 200 plus the redeemed 100. Nothing was spent, so the used share stays at
    // zero.
    EXPECT_EQ(p.quotaRemaining(), 300);
    EXPECT_EQ(p.quotaUsedShare(), 0.0);
}

TEST_F(DashboardPageTest, LeavingDiscardsTheCachedSummary) {
    signIn();
    startController();
    open();
    EXPECT_TRUE(container->contains(dashboardSummaryProvider));
    // Drops the subscription, and the cached summary must go with it.
    page.reset();
    EXPECT_FALSE(container->contains(dashboardSummaryProvider));
}

}  // namespace
}  // namespace kestrova::testkit
