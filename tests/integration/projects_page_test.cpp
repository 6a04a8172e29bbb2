/*
 * Drives the projects page state through its public properties and methods and checks what a user
 * would see: errors, transient messages, lists and form contents. The fixture signs in, starts the
 * controller and builds the page on top of both, then waits for the first load, so a test begins
 * with an idle page. Tests fill inputs, await the asynchronous calls, and read results back from
 * the page, the recorded messages or the controller's quota.
 */
#include "core/providers/service_providers.h"
#include "features/projects/presentation/pages/projects_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/controller_harness.h"

namespace kestrova::testkit {
namespace {

class ProjectsPageTest : public ControllerHarness {
protected:
    // The returned reference points into the page member, so it is valid only until TearDown or
    // another open() call. Messages are recorded from the connection onwards; anything emitted
    // inside the constructor would be missed.
    ProjectsPageState& open() {
        signIn();
        startController();
        page = std::make_unique<ProjectsPageState>(container->read(studioRepositoryProvider), controller, clock);
        QObject::connect(page.get(), &ProjectsPageState::messageShown, [this](const QString& m) { messages << m; });
        waitUntil([this] { return !page->loading(); });
        return *page;
    }
    // The padded name lets callers check trimming. The first-level category must come first,
    // because changing it clears the second level.
    void fillRequired(ProjectsPageState& p) {
        p.setProperty("name", QStringLiteral("  冷榨亚麻籽油  "));
        p.setPrimaryCategory(QStringLiteral("食品饮料"));
        p.setSecondaryCategory(QStringLiteral("粮油调味"));
    }
    void addPoints(ProjectsPageState& p, int count) {
        for (int i = 0; i < count; ++i) {
            p.setProperty("sellingPointInput", QStringLiteral("卖点%1").arg(i + 1));
            p.addSellingPoint();
        }
    }
    void TearDown() override {
        // The page was built with the harness's controller and clock, so it goes before the
        // harness is torn down.
        page.reset();
        ControllerHarness::TearDown();
    }
    std::unique_ptr<ProjectsPageState> page;
    QStringList messages;
};

TEST_F(ProjectsPageTest, CreatesAProductWithFactsAndListsIt) {
    auto& p = open();
    EXPECT_EQ(p.productCount(), 0);
    fillRequired(p);
    addPoints(p, 2);
    p.setProperty("brand", QStringLiteral(" 北境 "));
    p.setProperty("materialOrIngredient", QStringLiteral("亚麻籽"));
    p.setExtraInput(QStringLiteral("visual_tones"), QStringLiteral("自然"));
    p.addExtraInfo(QStringLiteral("visual_tones"));
    await(p.createProduct());
    EXPECT_EQ(p.errorMessage(), QString());
    // value(0) yields an empty string if nothing was recorded, so a missing message fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(messages.value(0), QStringLiteral("商品已创建。"));
    ASSERT_EQ(p.productCount(), 1);
    const StudioProject& product = p.products().first();
    EXPECT_EQ(product.name, QStringLiteral("冷榨亚麻籽油"));
    EXPECT_EQ(product.category, QStringLiteral("食品饮料 / 粮油调味"));
    // Facts travel in their fixed order: material, story, then the information fields in table order.
    std::vector<std::string> keys;
    for (auto it = product.raw_data.begin(); it != product.raw_data.end(); ++it) keys.push_back(it.key());
    // The exact comparison also shows that the brand and the two selling points, though filled in,
    // are not stored under raw_data.
    EXPECT_EQ(keys, (std::vector<std::string>{"material_or_ingredient", "visual_tones"}));
    EXPECT_EQ(p.productList()->rowCount(), 1);
    // The form is empty again.
    EXPECT_TRUE(p.sellingPoints().isEmpty());
    EXPECT_EQ(p.property("name").toString(), QString());
    EXPECT_EQ(p.primaryCategory(), QString());
    EXPECT_TRUE(p.extraEntries(QStringLiteral("visual_tones")).isEmpty());
}

TEST_F(ProjectsPageTest, ValidationMessages) {
    auto& p = open();
    p.setProperty("name", QStringLiteral("   "));
    await(p.createProduct());
    EXPECT_EQ(p.errorMessage(), QStringLiteral("请先填写商品名称。"));
    p.setProperty("name", QStringLiteral("杯子"));
    // A first level without a second is still refused.
    p.setPrimaryCategory(QStringLiteral("家居家装"));
    await(p.createProduct());
    EXPECT_EQ(p.errorMessage(), QStringLiteral("请选择一级类目和细分类目。"));
    p.setSecondaryCategory(QStringLiteral("厨具餐具"));
    p.setPrimaryCategory(QStringLiteral("食品饮料"));
    EXPECT_EQ(p.secondaryCategory(), QString());  // a new first level clears the second
    EXPECT_TRUE(p.secondaryCategories().contains(QStringLiteral("茶咖饮品")));
}

TEST_F(ProjectsPageTest, SellingPointLimitsDuplicatesAndEdits) {
    auto& p = open();
    addPoints(p, 6);
    p.setProperty("sellingPointInput", QStringLiteral("第七条"));
    p.addSellingPoint();
    EXPECT_EQ(p.sellingPoints().size(), 6);
    EXPECT_EQ(messages.last(), QStringLiteral("最多保留 6 条卖点。"));
    // Removing index 5 drops 卖点6 and leaves five, so the next add is refused as a duplicate after
    // trimming, not because the list is full.
    p.removeSellingPoint(5);
    p.setProperty("sellingPointInput", QStringLiteral(" 卖点1 "));
    p.addSellingPoint();
    EXPECT_EQ(p.sellingPoints().size(), 5);
    EXPECT_EQ(p.property("sellingPointInput").toString(), QStringLiteral(" 卖点1 "));  // kept, nothing added
    // Index 3 holds 卖点4. Renaming it to the existing 卖点2 drops the edited entry, taking five
    // entries to four.
    p.editSellingPoint(3, QStringLiteral("卖点2"));
    EXPECT_EQ(p.sellingPoints(), (QStringList{QStringLiteral("卖点1"), QStringLiteral("卖点2"), QStringLiteral("卖点3"),
                                              QStringLiteral("卖点5")}));
    // A blank edit keeps the old text; it does not delete the entry.
    p.editSellingPoint(0, QStringLiteral("   "));
    EXPECT_EQ(p.sellingPoints().first(), QStringLiteral("卖点1"));
}

TEST_F(ProjectsPageTest, ExtraInformationLimitsAndEdits) {
    auto& p = open();
    const QString key = QStringLiteral("certificates");
    // 证书0 to 证书5 fill the six places, and 证书6 is turned away.
    for (int i = 0; i < 7; ++i) {
        p.setExtraInput(key, QStringLiteral("证书%1").arg(i));
        p.addExtraInfo(key);
    }
    EXPECT_EQ(p.extraEntries(key).size(), 6);
    EXPECT_EQ(messages.last(), QStringLiteral("每类资料最多保留 6 条。"));
    p.editExtraInfo(key, 5, QStringLiteral("证书0"));
    EXPECT_EQ(p.extraEntries(key).size(), 5);
    p.removeExtraInfo(key, 9);  // outside the list: nothing
    p.removeExtraInfo(key, 0);
    EXPECT_EQ(p.extraEntries(key).first(), QStringLiteral("证书1"));
    // Choosing a suggestion only fills the input; addExtraInfo() is what stores it.
    p.chooseExtraSuggestion(QStringLiteral("visual_tones"), QStringLiteral("国潮"));
    EXPECT_EQ(p.extraInput(QStringLiteral("visual_tones")), QStringLiteral("国潮"));
    EXPECT_TRUE(p.extraEntries(QStringLiteral("visual_tones")).isEmpty());
}

TEST_F(ProjectsPageTest, SuggestionsMergeUpToSixAndChargeThree) {
    auto& p = open();
    await(p.suggest());
    EXPECT_EQ(p.errorMessage(), QStringLiteral("请先填写商品名称并选择类目，再生成卖点。"));
    fillRequired(p);
    // Five existing points leave one free place, so a single suggestion is merged, behind the
    // user's own entries.
    addPoints(p, 5);
    await(p.suggest());
    EXPECT_EQ(p.errorMessage(), QString());
    ASSERT_EQ(p.sellingPoints().size(), 6);
    EXPECT_EQ(p.sellingPoints().mid(0, 5),
              (QStringList{QStringLiteral("卖点1"), QStringLiteral("卖点2"), QStringLiteral("卖点3"),
                           QStringLiteral("卖点4"), QStringLiteral("卖点5")}));
    EXPECT_EQ(controller->quotaRemaining(), 197);
}

class ProjectsPageLowBalance : public ProjectsPageTest {
protected:
    // A grant of 2 is one short of the price of 3, so suggest() fails on balance even with a valid
    // name and category.
    void configure(local::Options& options) override { options.signupGrant = 2; }
};

TEST_F(ProjectsPageLowBalance, TwoPointsAreNotEnough) {
    auto& p = open();
    fillRequired(p);
    await(p.suggest());
    EXPECT_EQ(p.errorMessage(), QStringLiteral("服务额度不足，算法生成卖点需要 3 点。"));
    EXPECT_TRUE(p.sellingPoints().isEmpty());
}

TEST_F(ProjectsPageTest, FailedListShowsItsErrorAndRetries) {
    // The fault must be set before open(), which already runs the first load. With times:1 that
    // load uses it up, and the reload can succeed.
    addFault("api/products", "status:500;times:1");
    auto& p = open();
    EXPECT_FALSE(p.listError().isEmpty());
    p.reload();
    // The wait is itself the check: loading must have ended and the earlier error must be cleared.
    waitUntil([&] { return !p.loading() && p.listError().isEmpty(); });
}

}  // namespace
}  // namespace kestrova::testkit
