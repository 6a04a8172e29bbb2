// The copy workbench against the in-process stand-in.
#include "core/providers/service_providers.h"
#include "features/copy/presentation/product_copy_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/page_harness.h"

namespace kestrova::testkit {
namespace {

// Runs the copy workbench state through opening, generating plans, switching products and refusals
// for lack of credits, and checks the small label functions beside it. Tests create products
// through the service, open the page on one of them and read the result from messages, the content
// list and the controller's balance. A set of plans costs 5 credits. The clock stands still unless
// a test advances it, which matters when copy is generated twice. The summary and label tests need
// no page.
class CopyPageTest : public PageHarness<ProductCopyPageState> {
protected:
    CopyPageTest() { jobDuration = std::chrono::milliseconds(200); }
    ProductCopyPageState& open(std::optional<QString> productId = std::nullopt) {
        return adopt(std::make_unique<ProductCopyPageState>(repo, controller, clock, std::move(productId)));
    }
};

TEST_F(CopyPageTest, OpensTheRouteProductWithItsPlatformElseTheFirst) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    const auto b = product(QStringLiteral("乌龙茶"));
    auto& p = open(b.id);
    EXPECT_EQ(p.selectedProductId(), b.id);
    // The platform is taken over from the product, and the strategy line is built from the same
    // value.
    EXPECT_EQ(p.platform(), b.platform);
    EXPECT_EQ(p.strategyLine(), QStringLiteral("当前策略：") + copyPlatformLabel(b.platform) + QStringLiteral(" · 食品饮料 / 茶咖饮品"));
    page.reset();
    auto& q = open(QStringLiteral("nobody"));
    // Compared with the first row of the list and not with a fixed product, so the test does not
    // depend on the order in which the service lists them.
    EXPECT_EQ(q.selectedProductId(), q.chooser()->productList()->at(0).value(QStringLiteral("id")).toString());
    EXPECT_TRUE(messages.isEmpty());
    (void)a;
}

TEST_F(CopyPageTest, WithoutProductsNothingCanBeGenerated) {
    auto& p = open();
    EXPECT_EQ(p.selectedProductId(), std::nullopt);
    EXPECT_FALSE(p.canGenerate());
    EXPECT_FALSE(p.hasDetail());
    EXPECT_EQ(p.contentCount(), 0);
}

TEST_F(CopyPageTest, GeneratesPlansAndSelectsTheNewOne) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    auto& p = open(a.id);
    const qint64 before = controller->quotaRemaining();
    // Set by name through Qt's property system, the way a view would bind it, and with stray
    // spaces as a person might type them.
    p.setProperty("keywords", QStringLiteral("  办公室咖啡 "));
    p.chooseStyle(QStringLiteral("真实体验"));
    await(p.generateCopy());
    EXPECT_EQ(messages.last(), QStringLiteral("文案方案已生成。"));
    EXPECT_EQ(controller->quotaRemaining(), before - 5);
    ASSERT_EQ(p.contentCount(), 1);
    const QString first = p.selectedContent()->id;
    // Makes the second press a new request. At an unchanged time it could pass for a repeat of the
    // first, and no second plan would appear.
    clock->advance(std::chrono::seconds(1));
    await(p.generateCopy());
    ASSERT_EQ(p.contentCount(), 2);
    // The newly generated plan takes over the selection from the first.
    EXPECT_NE(p.selectedContent()->id, first);
    EXPECT_EQ(p.detailSections()->rowCount(), 13);
    // Rows count from zero, so this is the second of the 13 sections.
    EXPECT_EQ(p.detailSections()->at(1).value(QStringLiteral("label")).toString(), QStringLiteral("3 秒 Hook"));
    EXPECT_TRUE(p.detailTags().last().startsWith(QStringLiteral("生成于 ")));
    p.selectContent(first);
    EXPECT_EQ(p.selectedContent()->id, first);
    // Adds up the flags as 0 or 1. A total of 1 shows that selecting one row has cleared the
    // other.
    int selectedRows = 0;
    for (int i = 0; i < p.contentList()->rowCount(); ++i) selectedRows += p.contentList()->at(i).value(QStringLiteral("selected")).toBool();
    EXPECT_EQ(selectedRows, 1);
    EXPECT_FALSE(p.generating());
}

// The grant is the starting balance, and sent says whether it is enough for the request to go out.
struct QuotaCase {
    const char* name;
    int grant;
    bool sent;
};
inline void PrintTo(const QuotaCase& c, std::ostream* os) { *os << c.name; }

class CopyQuota : public CopyPageTest, public ::testing::WithParamInterface<QuotaCase> {
protected:
    // Taken from the parameter in the constructor so that it is set before the harness runs
    // SetUp().
    CopyQuota() { grant = GetParam().grant; }
};

// With 5 credits the request goes out and leaves 0. With 4 it is refused, the balance stays at 4
// and no plan appears.
TEST_P(CopyQuota, FivePointsAreNeeded) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    auto& p = open(a.id);
    await(p.generateCopy());
    if (GetParam().sent) {
        EXPECT_EQ(messages.last(), QStringLiteral("文案方案已生成。"));
        EXPECT_EQ(controller->quotaRemaining(), GetParam().grant - 5);
        EXPECT_EQ(p.contentCount(), 1);
    } else {
        EXPECT_EQ(messages.last(), QStringLiteral("服务额度不足，生成一套商品文案需要 5 点。"));
        EXPECT_EQ(controller->quotaRemaining(), GetParam().grant);
        EXPECT_EQ(p.contentCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Copy, CopyQuota,
                         ::testing::Values(QuotaCase{"ExactlyFiveIsSent", 5, true}, QuotaCase{"FourIsRefused", 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyPageTest, ALateReplyForTheProductLeftIsDropped) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    const auto b = product(QStringLiteral("乌龙茶"));
    // Gives product a a plan of its own, straight through the repository. Without it the late
    // reply would be empty, and a count of 0 at the end would prove nothing.
    CopyGenerationInput in;
    in.productId = a.id;
    in.platform = QStringLiteral("douyin");
    in.idempotencyKey = QStringLiteral("copy-1");
    (void)await(repo->generateCopy(in));
    auto& p = open(b.id);
    EXPECT_EQ(p.contentCount(), 0);
    // Planted after the page has opened on b, so it is the listing of a's plans that gets delayed
    // and not b's.
    addFault("api/product-copy/contents", "delay:600;times:1");
    p.chooser()->choose(a.id);  // its plans answer late
    // Gives the request for a time to leave before the page switches back. The reply is held for
    // 600 ms, so it is still outstanding at that point.
    QTest::qWait(50);
    p.chooser()->choose(b.id);
    // Longer than the 600 ms delay, so a's reply has arrived by the time the count is checked.
    QTest::qWait(900);
    EXPECT_EQ(p.selectedProductId(), b.id);
    EXPECT_EQ(p.contentCount(), 0) << "A's plans landed on B";
}

// Both texts are optional. The cases cover a usable hook, a blank one and neither text.
struct SummaryCase {
    const char* name;
    std::optional<QString> hook;
    std::optional<QString> posterCopy;
    QString expected;
};
inline void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }
class CopySummary : public ::testing::TestWithParam<SummaryCase> {};

// The hook is preferred, and one made of two spaces counts as missing, so the poster text 海报 is
// shown. With neither there is a waiting text in place of an empty line.
TEST_P(CopySummary, HookThenPosterTextThenWaiting) {
    StudioContent content;
    content.hook = GetParam().hook;
    content.poster_copy = GetParam().posterCopy;
    EXPECT_EQ(contentSummary(content), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Copy, CopySummary,
    ::testing::Values(SummaryCase{"Hook", QStringLiteral("三秒抓住你"), QStringLiteral("海报"), QStringLiteral("三秒抓住你")},
                      SummaryCase{"BlankHookGivesPoster", QStringLiteral("  "), QStringLiteral("海报"), QStringLiteral("海报")},
                      SummaryCase{"Neither", std::nullopt, std::nullopt, QStringLiteral("等待内容生成")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyLabels, PlatformAndTime) {
    EXPECT_EQ(copyPlatformLabel(QStringLiteral("video_account")), QStringLiteral("视频号"));
    // A platform without a label of its own gets the general one.
    EXPECT_EQ(copyPlatformLabel(QStringLiteral("weibo")), QStringLiteral("通用"));
    EXPECT_EQ(contentTimeLabel(std::nullopt), QStringLiteral("历史方案"));
    // Built in local time and handed over as UTC. The label must convert it back, so the expected
    // 09:07 holds in whatever time zone the test runs.
    const QDateTime local(QDate(2026, 5, 1), QTime(9, 7));
    EXPECT_EQ(contentTimeLabel(local.toUTC()), QStringLiteral("05-01 09:07"));
}

}  // namespace
}  // namespace kestrova::testkit
