// The workbench's state against the in-process stand-in: loading, switching, originals and generation.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "core/storage/app_preferences.h"
#include "features/product_images/domain/product_image_settings.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "features/studio/data/studio_repository.h"
#include "support/controller_harness.h"

namespace kestrova::testkit {
namespace {

class WorkbenchTest : public ControllerHarness {
protected:
    void configure(local::Options& options) override {
        options.jobDuration = std::chrono::milliseconds(400);
        options.signupGrant = grant;
    }
    void SetUp() override {
        ControllerHarness::SetUp();
        ASSERT_TRUE(folder.isValid());
        signIn();
        startController();
        repo = container->read(studioRepositoryProvider);
        dialogs = std::make_shared<FakeFileDialogs>();
    }
    void TearDown() override {
        page.reset();
        repo.reset();
        ControllerHarness::TearDown();
    }

    StudioProject product(const QString& name, Json raw = Json::object()) {
        ProjectInput in;
        in.name = name;
        in.category = QStringLiteral("食品饮料 / 休闲食品");
        in.sellingPoints = QStringLiteral("酥脆、低糖");
        in.brand = QStringLiteral("北境");
        in.rawData = std::move(raw);
        return await(repo->createProject(in));
    }
    QString picture(const QString& name) {
        QImage image(64, 80, QImage::Format_RGB32);
        image.fill(QColor(0x22, 0xd3, 0xee));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    void store(const QString& productId, const char* json) {
        prefs->setText(settingsPreferenceKey(productId), QString::fromUtf8(json));
    }
    [[nodiscard]] std::optional<Json> stored(const QString& productId) const {
        const auto text = prefs->getText(settingsPreferenceKey(productId));
        if (!text) return std::nullopt;
        return Json::parse(text->toStdString());
    }

    ProductImagesPageState& open(std::optional<QString> productId = std::nullopt,
                                 std::chrono::milliseconds poll = std::chrono::seconds(3)) {
        ProductImagesPageState::Dependencies deps;
        deps.repository = repo;
        deps.account = controller;
        deps.preferences = prefs;
        deps.fileDialogs = dialogs;
        deps.clock = clock;
        deps.productId = std::move(productId);
        deps.pollPeriod = poll;
        page = std::make_unique<ProductImagesPageState>(std::move(deps));
        QObject::connect(page.get(), &PageState::messageShown, [this](const QString& m) { messages << m; });
        waitUntil([this] { return !page->loading(); });
        return *page;
    }
    void uploadOriginals(ProductImagesPageState& p, int count) {
        dialogs->images.clear();
        for (int i = 0; i < count; ++i) dialogs->images << picture(QStringLiteral("原图%1.png").arg(i + 1));
        await(p.originals()->uploadOriginalFiles());
    }
    QStringList tileLabels(ProductImagesPageState& p) {
        QStringList labels;
        auto* tiles = p.originals()->referenceTiles();
        for (int i = 0; i < tiles->rowCount(); ++i) labels << tiles->at(i).value(QStringLiteral("label")).toString();
        return labels;
    }

    int grant = 200;
    QTemporaryDir folder;
    std::shared_ptr<StudioRepository> repo;
    std::shared_ptr<FakeFileDialogs> dialogs;
    std::unique_ptr<ProductImagesPageState> page;
    QStringList messages;
};

// ---- choosing the product ----

struct ChoiceCase {
    const char* name;
    bool pageAsksForSecond;    // route names the second product
    bool pageAsksForUnknown;   // route names a product that does not exist
    bool rememberThird;        // the last-product entry names the third
    int expected;              // index of the product opened
};
inline void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ProductChoice : public WorkbenchTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ProductChoice, RouteThenRememberedThenFirst) {
    const auto& c = GetParam();
    const QList<StudioProject> products{product(QStringLiteral("甲")), product(QStringLiteral("乙")),
                                        product(QStringLiteral("丙"))};
    // The service lists the newest first; find each by name.
    const auto idOf = [&](int i) { return products.at(i).id; };
    if (c.rememberThird) prefs->setText(QString::fromLatin1(kLastProductPreferenceKey), idOf(2));
    std::optional<QString> asked;
    if (c.pageAsksForSecond) asked = idOf(1);
    if (c.pageAsksForUnknown) asked = QStringLiteral("no-such-product");
    auto& p = open(asked);
    const QString expected = c.expected >= 0 ? idOf(c.expected) : p.products().first().id;
    EXPECT_EQ(p.selectedProductIdText(), expected);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Workbench, ProductChoice,
    ::testing::Values(ChoiceCase{"RouteWins", true, false, true, 1},
                      ChoiceCase{"UnknownRouteFallsBackToRemembered", false, true, true, 2},
                      ChoiceCase{"RememberedWithoutRoute", false, false, true, 2},
                      ChoiceCase{"FirstListedWithNothingElse", false, true, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkbenchTest, NoProductsLoadsEmptyWithoutMessages) {
    auto& p = open();
    EXPECT_EQ(p.selectedProductIdText(), QString());
    EXPECT_FALSE(p.hasImageProject());
    EXPECT_EQ(p.originals()->uploadButtonText(), QStringLiteral("上传商品图（0/4）"));
    EXPECT_TRUE(messages.isEmpty());
    p.generation()->generate();  // nothing selected: nothing happens
    await(p.originals()->uploadOriginalFiles());
    EXPECT_EQ(messages, QStringList{QStringLiteral("请先创建并选择一个商品。")});
}

// ---- remembered choices ----

TEST_F(WorkbenchTest, StoredChoicesApplyOnLoadWithTheirRules) {
    const auto a = product(QStringLiteral("蛋黄酥"), Json::parse(R"({"product_story":"三代手艺","awards":[]})"));
    store(a.id, R"({"creative_package":"TOP_CAROUSEL","aspect_ratio":"4:5","platform":"jd",
                   "output_counts":{"WHITE_BACKGROUND":1,"MAIN_VISUAL":1,"LIFESTYLE_SCENE":1},
                   "brand_logo_asset_id":"gone-logo","product_context_fields":["brand","nonsense","awards"]})");
    auto& p = open(a.id);
    EXPECT_EQ(p.choices()->aspectRatio(), QStringLiteral("1:1"));
    EXPECT_TRUE(p.choices()->aspectRatioLocked());
    EXPECT_EQ(p.choices()->platformDescription(), QStringLiteral("真实可信、细节清楚的专业商品摄影"));
    EXPECT_EQ(p.choices()->brandLogoAssetId(), std::nullopt);
    // Stored facts that are still context fields stay, even one the product no longer fills.
    EXPECT_EQ(p.choices()->productContextFields(), (QStringList{QStringLiteral("brand"), QStringLiteral("awards")}));
    EXPECT_EQ(p.generation()->buttonLabel(), QStringLiteral("生成 3 张 · 27 点 · 约 2–4 分钟"));
}

TEST_F(WorkbenchTest, WithoutStoredChoicesEveryFactTheProductHasIsChosen) {
    const auto a = product(QStringLiteral("蛋黄酥"),
                           Json::parse(R"({"product_story":"三代手艺","awards":["  "],"certificates":["有机"]})"));
    auto& p = open(a.id);
    EXPECT_EQ(p.choices()->productContextFields(),
              (QStringList{QStringLiteral("brand"), QStringLiteral("selling_points"), QStringLiteral("product_story"),
                           QStringLiteral("certificates")}));
    EXPECT_EQ(p.generation()->buttonLabel(), QStringLiteral("生成 1 张 · 9 点 · 约 1–2 分钟"));
}

TEST_F(WorkbenchTest, ChoicesAreWrittenWhenChangedAndAsThePageCloses) {
    const auto a = product(QStringLiteral("蛋黄酥"));
    auto& p = open(a.id);
    prefs->remove(QString::fromLatin1(kLastProductPreferenceKey));
    p.choices()->choosePlatform(QStringLiteral("douyin"));
    EXPECT_EQ(prefs->getText(QString::fromLatin1(kLastProductPreferenceKey)), a.id);
    EXPECT_EQ(stored(a.id)->at("platform"), "douyin");
    p.choices()->chooseAspectRatio(QStringLiteral("9:16"));
    p.choices()->chooseAutoCompleteDetails(false);
    EXPECT_EQ(stored(a.id)->at("aspect_ratio"), "9:16");
    EXPECT_EQ(stored(a.id)->at("auto_complete_details"), false);
    prefs->remove(settingsPreferenceKey(a.id));
    page.reset();
    ASSERT_TRUE(stored(a.id));
    EXPECT_EQ(stored(a.id)->at("platform"), "douyin");
}

TEST_F(WorkbenchTest, SwitchingProductsDropsTheLateAnswerOfTheFirst) {
    const auto a = product(QStringLiteral("甲"));
    const auto b = product(QStringLiteral("乙"));
    ImageProjectInput workspace;
    workspace.productId = a.id;
    workspace.aspectRatio = QStringLiteral("3:4");
    workspace.generationMode = QStringLiteral("AI_FUSION");
    workspace.outputCount = 1;
    (void)await(repo->createImageProject(workspace));
    await(repo->uploadOriginal(picture(QStringLiteral("甲.png")), a.id));
    store(b.id, R"({"platform":"tmall"})");
    auto& p = open(b.id);
    EXPECT_EQ(p.choices()->platform(), QStringLiteral("tmall"));
    // A's workspace answers slowly; B is chosen again before it lands.
    addFault("api/product-images/products/" + a.id.toStdString(), "delay:600;times:1");
    p.changeProduct(a.id);
    QTest::qWait(50);
    EXPECT_EQ(p.selectedProductIdText(), a.id);
    EXPECT_EQ(p.choices()->platform(), QStringLiteral("tmall"));  // not applied until A's answers are in
    p.changeProduct(b.id);
    waitUntil([&] { return p.selectedProductIdText() == b.id && p.choices()->platform() == QStringLiteral("tmall"); });
    QTest::qWait(900);
    EXPECT_EQ(p.selectedProductIdText(), b.id);
    EXPECT_FALSE(p.hasImageProject()) << "A's workspace landed on B";
    EXPECT_EQ(p.choices()->platform(), QStringLiteral("tmall"));
    EXPECT_EQ(prefs->getText(QString::fromLatin1(kLastProductPreferenceKey)), b.id);
}

TEST_F(WorkbenchTest, AMissingWorkspaceIsNoErrorAndAServiceFailureIsShown) {
    const auto a = product(QStringLiteral("甲"));
    addFault("api/product-images/products/" + a.id.toStdString(), "status:404;times:1");
    auto& p = open(a.id);
    EXPECT_FALSE(p.hasImageProject());
    EXPECT_TRUE(messages.isEmpty());
    page.reset();
    addFault("api/product-images/products/" + a.id.toStdString(), "status:500;times:1");
    auto& again = open(a.id);
    EXPECT_FALSE(again.loading());
    ASSERT_EQ(messages.size(), 1);
}

// ---- originals ----

TEST_F(WorkbenchTest, UploadsOneAfterAnotherAndLabelsTheStrip) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    EXPECT_FALSE(p.hasImageProject());
    int projectUpdates = 0;
    QObject::connect(&p, &ProductImagesPageState::imageProjectChanged, [&] { ++projectUpdates; });
    uploadOriginals(p, 3);
    EXPECT_EQ(messages.last(), QStringLiteral("已上传 3 张商品原图。"));
    EXPECT_GE(projectUpdates, 4);  // created, then one update per picture
    EXPECT_EQ(tileLabels(p), (QStringList{QStringLiteral("主参考"), QStringLiteral("角度 1"), QStringLiteral("角度 2")}));
    EXPECT_EQ(p.originals()->uploadButtonText(), QStringLiteral("上传商品图（3/4）"));
    const auto first = p.originals()->referenceTiles()->at(0);
    EXPECT_FALSE(first.value(QStringLiteral("canSetPrimary")).toBool());
    EXPECT_TRUE(first.value(QStringLiteral("canDelete")).toBool());
    EXPECT_TRUE(p.originals()->referenceTiles()->at(1).value(QStringLiteral("canSetPrimary")).toBool());
    EXPECT_FALSE(p.busy());

    // One place left: two files are refused and nothing goes out.
    uploadOriginals(p, 2);
    EXPECT_EQ(messages.last(), QStringLiteral("当前还可上传 1 张，请重新选择。"));
    EXPECT_EQ(p.originals()->originalCount(), 3);
    dialogs->images.clear();
    await(p.originals()->uploadOriginalFiles());
    EXPECT_EQ(messages.last(), QStringLiteral("未选择图片。"));
    dialogs->images = QStringList{QStringLiteral("  ")};
    await(p.originals()->uploadOriginalFiles());
    EXPECT_EQ(messages.last(), QStringLiteral("未读取到图片路径，请重试。"));
    uploadOriginals(p, 1);
    messages.clear();
    uploadOriginals(p, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("最多上传 4 张商品原图，请先删除不需要的图片。")});
}

TEST_F(WorkbenchTest, AFileThatIsNotAPictureUploadsNothing) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    const QString text = folder.filePath(QStringLiteral("说明.png"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words, not a picture");
    }
    dialogs->images = QStringList{picture(QStringLiteral("好.png")), text};
    p.originals()->uploadOriginals();
    waitUntil([&] { return !messages.isEmpty(); });
    EXPECT_EQ(messages.last(), QStringLiteral("文件「说明.png」不是可识别的图片，请选择 PNG、JPEG 或 WebP 图片。"));
    EXPECT_EQ(p.originals()->originalCount(), 0);
    EXPECT_FALSE(p.busy());
    dialogs->images = QStringList{folder.filePath(QStringLiteral("不存在.png"))};
    p.originals()->uploadOriginals();
    waitUntil([&] { return messages.size() == 2; });
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("无法读取文件「不存在.png」"))) << messages.last().toStdString();
}

TEST_F(WorkbenchTest, AFailingUploadKeepsThoseBeforeIt) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    // The third file looks like a WebP picture, which this service refuses.
    const QString webp = folder.filePath(QStringLiteral("第三张.webp"));
    {
        QFile f(webp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) + QByteArray(64, '\x01'));
    }
    dialogs->images = QStringList{picture(QStringLiteral("一.png")), picture(QStringLiteral("二.png")), webp,
                                  picture(QStringLiteral("四.png"))};
    p.originals()->uploadOriginals();
    waitUntil([&] { return !messages.isEmpty(); });
    EXPECT_EQ(messages, QStringList{QStringLiteral("无法识别的图片文件，请上传 PNG 或 JPEG 图片。")});
    EXPECT_EQ(p.originals()->originalCount(), 2);
    EXPECT_EQ(tileLabels(p), (QStringList{QStringLiteral("主参考"), QStringLiteral("角度 1")}));
    EXPECT_FALSE(p.busy());
}

TEST_F(WorkbenchTest, FrontReferenceDeleteAndCutout) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    uploadOriginals(p, 2);
    const QString firstId = p.imageProject()->original_assets.at(0).id;
    const QString secondId = p.imageProject()->original_assets.at(1).id;
    messages.clear();
    await(p.originals()->makeFrontReference(firstId));  // already the front: nothing
    EXPECT_TRUE(messages.isEmpty());
    await(p.originals()->makeFrontReference(secondId));
    EXPECT_EQ(messages.last(), QStringLiteral("已设为商品主参考图。"));
    EXPECT_EQ(p.imageProject()->original_asset->id, secondId);

    const qint64 before = controller->quotaRemaining();
    await(p.originals()->cutOutBackground());
    EXPECT_EQ(messages.last(), QStringLiteral("去底完成。"));
    EXPECT_TRUE(tileLabels(p).contains(QStringLiteral("去底参考")));
    EXPECT_LE(controller->quotaRemaining(), before);
    const auto cutout = p.originals()->referenceTiles()->at(2);
    EXPECT_FALSE(cutout.value(QStringLiteral("canDelete")).toBool());

    await(p.originals()->removeOriginal(firstId));
    EXPECT_EQ(messages.last(), QStringLiteral("商品原图已删除。"));
    EXPECT_EQ(p.originals()->originalCount(), 1);
    EXPECT_TRUE(p.originals()->busyAssetIds().isEmpty());
}

TEST_F(WorkbenchTest, BrandLogoUploadChoosesAndRemembersIt) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    dialogs->images = QStringList{picture(QStringLiteral("logo.png"))};
    await(p.originals()->uploadMaterial(QStringLiteral("brand_logo")));
    EXPECT_EQ(messages.last(), QStringLiteral("商品 Logo 已加入当前商品素材库。"));
    ASSERT_EQ(p.brandLogos().size(), 1);
    EXPECT_EQ(p.choices()->brandLogoAssetId(), p.brandLogos().first().id);
    EXPECT_EQ(stored(a.id)->at("brand_logo_asset_id"), p.brandLogos().first().id.toStdString());
    dialogs->images = QStringList{picture(QStringLiteral("素材.png"))};
    await(p.originals()->uploadMaterial(QStringLiteral("creative_material")));
    EXPECT_EQ(messages.last(), QStringLiteral("图片素材已加入当前商品素材库。"));
    EXPECT_EQ(p.creativeMaterials().size(), 1);
    EXPECT_TRUE(p.choices()->selectedVisualMaterialIds().isEmpty());  // not ticked by itself
}

// ---- generation ----

class LowBalance : public WorkbenchTest {
protected:
    LowBalance() { grant = 8; }
};

TEST_F(LowBalance, ChecksRunInOrderAndNothingIsSent) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    p.generation()->generate();
    EXPECT_EQ(messages.last(), QStringLiteral("请先上传一张商品原图。"));
    uploadOriginals(p, 1);
    p.generation()->generate();
    EXPECT_EQ(messages.last(), QStringLiteral("服务额度不足：本次预计消耗 9 点，当前剩余 8 点。"));
    EXPECT_TRUE(p.generation()->pendingGenerations().isEmpty());
    EXPECT_EQ(controller->quotaRemaining(), 8);
}

TEST_F(WorkbenchTest, DetailSetSendsOneDetailStory) {
    const auto a = product(QStringLiteral("甲"));
    store(a.id, R"({"creative_package":"DETAIL_SET","output_counts":{"MAIN_VISUAL":3}})");
    auto& p = open(a.id);
    EXPECT_EQ(p.generation()->buttonLabel(), QStringLiteral("生成 1 张 · 9 点 · 约 1–2 分钟"));
    uploadOriginals(p, 1);
    p.generation()->generate();
    ASSERT_EQ(p.generation()->pendingGenerations().size(), 1);
    const PendingGeneration pending = p.generation()->pendingGenerations().first();
    EXPECT_EQ(pending.outputCounts, (OutputCounts{{QStringLiteral("DETAIL_STORY"), 1}}));
    EXPECT_EQ(pending.templateLabel, QStringLiteral("详情单图"));
    EXPECT_EQ(pending.id, QStringLiteral("image-%1").arg(clock->millisecondsSinceEpoch()));
    EXPECT_EQ(stored(a.id)->at("output_counts"), Json::parse(R"({"DETAIL_STORY":1})"));
    waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); });
    EXPECT_EQ(messages.last(), QStringLiteral("已生成 1 张候选图。"));
}

TEST_F(WorkbenchTest, TickedMaterialsSentAtMostThreeAndOnlyExisting) {
    const auto a = product(QStringLiteral("甲"));
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        ids << await(repo->uploadMaterial(picture(QStringLiteral("素材%1.png").arg(i)),
                                          QStringLiteral("creative_material"), a.id))
                   .id;
    }
    await(repo->deleteMaterial(ids.at(1)));
    // Ticked in this order; the second was deleted from the library since.
    Json settings = Json::object();
    Json list = Json::array();
    for (const auto& id : {ids.at(3), ids.at(1), ids.at(0), ids.at(2)}) list.push_back(sstr(id));
    settings["selected_visual_material_ids"] = list;
    store(a.id, settings.dump().c_str());
    auto& p = open(a.id);
    uploadOriginals(p, 1);
    p.generation()->generate();
    ASSERT_EQ(p.generation()->pendingGenerations().size(), 1);
    EXPECT_EQ(p.generation()->pendingGenerations().first().compositionAssetIds,
              (QStringList{ids.at(3), ids.at(0), ids.at(2)}));
    waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); });
    EXPECT_EQ(messages.last(), QStringLiteral("已生成 1 张候选图。"));
}

TEST_F(WorkbenchTest, FromUploadToGroupedResults) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id, std::chrono::milliseconds(100));
    uploadOriginals(p, 2);
    page.reset();
    store(a.id, R"({"creative_package":"TOP_CAROUSEL",
                   "output_counts":{"WHITE_BACKGROUND":1,"MAIN_VISUAL":1,"LIFESTYLE_SCENE":1}})");
    auto& q = open(a.id, std::chrono::milliseconds(100));
    const qint64 before = controller->quotaRemaining();
    q.generation()->generate();
    EXPECT_TRUE(q.generation()->buttonBusy());
    EXPECT_EQ(q.generation()->buttonLabel(), QStringLiteral("任务提交中..."));
    ASSERT_EQ(q.generation()->pendingCards()->rowCount(), 1);
    EXPECT_EQ(q.generation()->pendingCards()->at(0).value(QStringLiteral("stageText")).toString(),
              QStringLiteral("任务正在提交"));
    EXPECT_EQ(q.generation()->pendingCards()->at(0).value(QStringLiteral("waitedText")).toString(),
              QStringLiteral("刚刚提交"));
    // Pressing again while it runs is refused.
    q.generation()->generate();
    EXPECT_EQ(messages.last(), QStringLiteral("该商品已有商品图任务进行中。"));
    waitUntil([&] { return q.generation()->pendingGenerations().isEmpty(); }, 20000);
    EXPECT_EQ(messages.last(), QStringLiteral("已生成 3 张候选图。"));
    EXPECT_EQ(controller->quotaRemaining(), before - 27);
    EXPECT_FALSE(q.generation()->buttonBusy());
    EXPECT_EQ(q.generation()->resultCount(), 3);
    EXPECT_FALSE(q.generation()->showEmptyHint());
    ASSERT_GE(q.generation()->resultGroups()->rowCount(), 1);
    int cards = 0;
    for (int i = 0; i < q.generation()->resultGroups()->rowCount(); ++i) {
        auto* model = qobject_cast<KeyedListModel*>(
            q.generation()->resultGroups()->at(i).value(QStringLiteral("cards")).value<QObject*>());
        ASSERT_NE(model, nullptr);
        cards += model->rowCount();
    }
    EXPECT_EQ(cards, 3);

    // Deleting a generated picture asks first, then refreshes the workspace.
    const QString victim = q.imageProject()->result_assets.first().id;
    QString asked;
    QObject::connect(q.originals(), &OriginalsState::confirmDeleteRequested,
                     [&](const QString&, const QString&, const QString& text) { asked = text; });
    q.originals()->requestDeleteGenerated(victim, QStringLiteral("主图.png"));
    EXPECT_EQ(asked, QStringLiteral("确认删除 主图 吗？"));
    await(q.originals()->removeGenerated(victim));
    EXPECT_EQ(messages.last(), QStringLiteral("已删除生成图片。"));
    EXPECT_EQ(q.generation()->resultCount(), 2);
}

TEST_F(WorkbenchTest, AJobStartedElsewhereShowsItsOwnCardAndProgress) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id, std::chrono::milliseconds(50));
    uploadOriginals(p, 1);
    // Another window starts a generation for the same product.
    ImageGenerationInput in;
    in.productId = a.id;
    in.aspectRatio = QStringLiteral("3:4");
    in.generationMode = QStringLiteral("AI_FUSION");
    in.outputCount = 1;
    in.outputCounts = {{QStringLiteral("MAIN_VISUAL"), 1}};
    in.idempotencyKey = QStringLiteral("image-elsewhere");
    auto running = repo->generateImages(in);
    waitUntil([&] { return p.generation()->buttonBusy(); });
    ASSERT_EQ(p.generation()->pendingCards()->rowCount(), 1);
    const auto card = p.generation()->pendingCards()->at(0);
    EXPECT_EQ(card.value(QStringLiteral("key")).toString(), QStringLiteral("active-job"));
    EXPECT_EQ(card.value(QStringLiteral("title")).toString(), QStringLiteral("封面图-生成中"));
    EXPECT_TRUE(card.value(QStringLiteral("hasProgress")).toBool());
    p.generation()->generate();
    EXPECT_EQ(messages.last(), QStringLiteral("该商品已有商品图任务进行中。"));
    (void)await(std::move(running));
    waitUntil([&] { return !p.generation()->buttonBusy(); });
    EXPECT_EQ(p.generation()->resultCount(), 1);
}

}  // namespace
}  // namespace kestrova::testkit
