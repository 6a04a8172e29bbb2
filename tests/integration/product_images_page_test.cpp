// The workbench's state against the in-process stand-in: loading, switching, originals and generation.
#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <mutex>

#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "core/storage/app_preferences.h"
#include "core/storage/local_database.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "features/product_images/domain/product_image_settings.h"
#include "data/domain/download_names.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/presentation/downloads_state.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/library_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "data/repository/studio_repository.h"
#include "core/desktop/window_service.h"
#include "core/desktop/work_notices.h"
#include "core/platform/freedesktop_notifier.h"
#include "support/page_harness.h"
#include "support/private_notification_bus.h"
#include "support/pictures.h"

namespace kestrova::testkit {
namespace {

// Drives the product images page state against an in-process service and checks what a person
// would meet: message texts, button labels, model rows, stored choices and files on disk. A
// typical test creates a product, may write stored choices for it, opens a page, calls an action,
// waits for the work to end and then reads the state. Stored choices have to be in place before
// the page opens, because they are applied while it loads. Preferences and the service outlast a
// page, so several tests close one page and open a second on the same data. Derived fixtures
// change the balance, job length, desktop notices or service options before the page exists.
class WorkbenchTest : public PageHarness<ProductImagesPageState> {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder to write its pictures to.
        ASSERT_TRUE(folder.isValid());
    }
    // Every picture made here has the same size and colour and differs by file name alone, so
    // tests tell uploads apart by id, label or order and not by content.
    QString picture(const QString& name) {
        return pictureIn(folder, name, {64, 80}, QColor(0x22, 0xd3, 0xee));
    }
    std::shared_ptr<WorkNotices> notices;  // set by fixtures that watch the desktop
    // Writes the raw JSON past the page, so a test can plant values the page itself would not
    // write. Call it before open, and after page.reset() if a page was showing that product.
    void store(const QString& productId, const char* json) {
        prefs->setText(settingsPreferenceKey(productId), QString::fromUtf8(json));
    }
    // Reads and parses the preference anew on each call, so it shows the latest write. The result
    // is empty when the product has no entry; assert it first where that can happen, since using
    // -> on an empty optional is undefined.
    [[nodiscard]] std::optional<Json> stored(const QString& productId) const {
        const auto text = prefs->getText(settingsPreferenceKey(productId));
        if (!text) return std::nullopt;
        return Json::parse(text->toStdString());
    }

    // Builds a page from the harness's shared services and hands it to adopt; the returned
    // reference is good until page.reset(). Tests read loaded state right after this call. The
    // long default period keeps polls rare, and tests that depend on polling pass 50 or 100 ms.
    ProductImagesPageState& open(std::optional<QString> productId = std::nullopt,
                                 std::chrono::milliseconds poll = std::chrono::seconds(3)) {
        ProductImagesPageState::Dependencies deps;
        deps.repository = repo;
        deps.account = controller;
        deps.preferences = prefs;
        deps.fileDialogs = dialogs;
        deps.clock = clock;
        // This and the notices stay null unless a fixture or test set them earlier. The pointers
        // are copied here, so assigning them after open would not reach the page.
        deps.savedFiles = savedFiles;
        deps.notices = notices;
        deps.productId = std::move(productId);
        deps.pollPeriod = poll;
        return adopt(std::make_unique<ProductImagesPageState>(std::move(deps)));
    }
    // Nothing of the workbench is running: no action holds the page, an asset, an upload, a
    // suggestion or a save. The fake dialogs answer at once, so a flag is up as an action returns.
    static bool idle(ProductImagesPageState& p) {
        return !p.busy() && p.originals()->busyAssetIds().isEmpty() && !p.originals()->uploadingBrandLogo() &&
               !p.originals()->uploadingCreativeMaterial() && !p.library()->suggestingTexts() &&
               !p.downloads()->downloading();
    }
    // Call it straight after the action, also for one that was refused: with no flag up it returns
    // without waiting for anything to start.
    void finish(ProductImagesPageState& p) {
        waitUntil([&] { return idle(p); });
    }
    // Answers the file dialog with count pictures and waits for the upload to end or be refused.
    // Names restart at 1 on each call, so a later call writes the same paths again. A count of 0
    // stands for a dialog closed with nothing picked.
    void uploadOriginals(ProductImagesPageState& p, int count) {
        dialogs->images.clear();
        for (int i = 0; i < count; ++i) dialogs->images << picture(QStringLiteral("原图%1.png").arg(i + 1));
        p.originals()->uploadOriginals();
        finish(p);
    }
    // Collects the labels in row order, so comparing the list checks the order of the strip as
    // well as its texts.
    QStringList tileLabels(ProductImagesPageState& p) {
        QStringList labels;
        auto* tiles = p.originals()->referenceTiles();
        for (int i = 0; i < tiles->rowCount(); ++i) labels << tiles->at(i).value(QStringLiteral("label")).toString();
        return labels;
    }

    // Removed with its contents when the fixture is destroyed. Besides pictures, it holds the
    // database of saved files in the test that records them.
    QTemporaryDir folder;
    std::shared_ptr<SavedFilesRepository> savedFiles;  // set: saves are recorded there
};

// ---- choosing the product ----

struct ChoiceCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    bool pageAsksForSecond;    // route names the second product
    bool pageAsksForUnknown;   // route names a product that does not exist
    bool rememberThird;        // the last-product entry names the third
    // The value -1 means whichever product the chooser lists first, read from the chooser itself
    // because creation order does not give it.
    int expected;              // index of the product opened
};
// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of the bytes of the struct.
inline void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface and not TestWithParam, because WorkbenchTest already brings the test
// base class and a second one would make it ambiguous.
class ProductChoice : public WorkbenchTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Checks the fallback order for the product shown first. Falling past an unknown id in the route
// must be silent, hence the check for no messages at the end.
TEST_P(ProductChoice, RouteThenRememberedThenFirst) {
    const auto& c = GetParam();
    const QList<StudioProject> products{product(QStringLiteral("甲")), product(QStringLiteral("乙")),
                                        product(QStringLiteral("丙"))};
    // The service lists the newest first; find each by name.
    const auto idOf = [&](int i) { return products.at(i).id; };
    // Written before open, since the page consults the entry while it loads.
    if (c.rememberThird) prefs->setText(QString::fromLatin1(kLastProductPreferenceKey), idOf(2));
    std::optional<QString> asked;
    if (c.pageAsksForSecond) asked = idOf(1);
    // An unknown id would win over the second product if a case set both flags; no case does.
    if (c.pageAsksForUnknown) asked = QStringLiteral("no-such-product");
    auto& p = open(asked);
    const QString expected = c.expected >= 0 ? idOf(c.expected) : p.chooser()->products().first().id;
    EXPECT_EQ(p.chooser()->chosenIdText(), expected);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The cases walk down the order. The route gives product 1 although product 2 is remembered; an
// unknown or absent route gives the remembered product 2; an unknown route with nothing remembered
// gives -1, the first one listed.
INSTANTIATE_TEST_SUITE_P(
    Workbench, ProductChoice,
    ::testing::Values(ChoiceCase{"RouteWins", true, false, true, 1},
                      ChoiceCase{"UnknownRouteFallsBackToRemembered", false, true, true, 2},
                      ChoiceCase{"RememberedWithoutRoute", false, false, true, 2},
                      ChoiceCase{"FirstListedWithNothingElse", false, true, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A page without products must be usable: it loads with no error, and its actions return without
// starting work.
TEST_F(WorkbenchTest, NoProductsLoadsEmptyWithoutMessages) {
    auto& p = open();
    EXPECT_EQ(p.selectedProductId(), std::nullopt);
    EXPECT_FALSE(p.hasImageProject());
    EXPECT_EQ(p.originals()->uploadButtonText(), QStringLiteral("上传商品图（0/4）"));
    EXPECT_TRUE(messages.isEmpty());
    p.generation()->generate();  // nothing selected: nothing happens
    p.originals()->uploadOriginals();
    EXPECT_FALSE(p.busy());
    // The exact list shows that generate said nothing and that the upload alone asked for a
    // product.
    EXPECT_EQ(messages, QStringList{QStringLiteral("请先创建并选择一个商品。")});
}

// ---- remembered choices ----

TEST_F(WorkbenchTest, StoredChoicesApplyOnLoadWithTheirRules) {
    // The awards list is empty on purpose, so that the product does not fill a fact which the
    // stored choices name.
    const auto a = product(QStringLiteral("蛋黄酥"), Json::parse(R"({"product_story":"三代手艺","awards":[]})"));
    // Mixes values that hold with values that must give way: a ratio the package does not allow, a
    // logo id that no asset has and a field name that is no context field.
    store(a.id, R"({"creative_package":"TOP_CAROUSEL","aspect_ratio":"4:5","platform":"jd",
                   "output_counts":{"WHITE_BACKGROUND":1,"MAIN_VISUAL":1,"LIFESTYLE_SCENE":1},
                   "brand_logo_asset_id":"gone-logo","product_context_fields":["brand","nonsense","awards"]})");
    auto& p = open(a.id);
    // The carousel package pins the ratio to 1:1, so the stored 4:5 is overridden and the choice
    // is locked.
    EXPECT_EQ(p.choices()->aspectRatio(), QStringLiteral("1:1"));
    EXPECT_TRUE(p.choices()->aspectRatioLocked());
    EXPECT_EQ(p.choices()->platformDescription(), QStringLiteral("真实可信、细节清楚的专业商品摄影"));
    // The stored logo id matches nothing in the product's library, so it is dropped instead of
    // being kept for a later request.
    EXPECT_EQ(p.choices()->brandLogoAssetId(), std::nullopt);
    // Stored facts that are still context fields stay, even one the product no longer fills.
    EXPECT_EQ(p.choices()->productContextFields(), (QStringList{QStringLiteral("brand"), QStringLiteral("awards")}));
    // The three stored counts add up to 1 + 1 + 1 = 3 pictures, and at 9 points each that makes
    // 27.
    EXPECT_EQ(p.generation()->buttonLabel(), QStringLiteral("生成 3 张 · 27 点 · 约 2–4 分钟"));
}

// With nothing stored, the chosen facts are worked out from the product. A list holding one blank
// string counts as not filled, so awards is left out while certificates, with one real entry, is
// in.
TEST_F(WorkbenchTest, WithoutStoredChoicesEveryFactTheProductHasIsChosen) {
    const auto a = product(QStringLiteral("蛋黄酥"),
                           Json::parse(R"({"product_story":"三代手艺","awards":["  "],"certificates":["有机"]})"));
    auto& p = open(a.id);
    // The order matters in this comparison: facts come in the page's own field order. Brand and
    // selling points are there because the harness's product has both.
    EXPECT_EQ(p.choices()->productContextFields(),
              (QStringList{QStringLiteral("brand"), QStringLiteral("selling_points"), QStringLiteral("product_story"),
                           QStringLiteral("certificates")}));
    EXPECT_EQ(p.generation()->buttonLabel(), QStringLiteral("生成 1 张 · 9 点 · 约 1–2 分钟"));
}

TEST_F(WorkbenchTest, ChoicesAreWrittenWhenChangedAndAsThePageCloses) {
    const auto a = product(QStringLiteral("蛋黄酥"));
    auto& p = open(a.id);
    // The entry is removed so that the next check proves the platform choice writes it, and not
    // the opening of the page.
    prefs->remove(QString::fromLatin1(kLastProductPreferenceKey));
    p.choices()->choosePlatform(QStringLiteral("douyin"));
    EXPECT_EQ(prefs->getText(QString::fromLatin1(kLastProductPreferenceKey)), a.id);
    EXPECT_EQ(stored(a.id)->at("platform"), "douyin");
    p.choices()->chooseAspectRatio(QStringLiteral("9:16"));
    p.choices()->chooseAutoCompleteDetails(false);
    EXPECT_EQ(stored(a.id)->at("aspect_ratio"), "9:16");
    EXPECT_EQ(stored(a.id)->at("auto_complete_details"), false);
    // With the stored entry gone, whatever is found after the page closes must have been written
    // by the closing itself.
    prefs->remove(settingsPreferenceKey(a.id));
    page.reset();
    // Asserted before it is read, because the lines below go through the optional.
    ASSERT_TRUE(stored(a.id));
    EXPECT_EQ(stored(a.id)->at("platform"), "douyin");
}

// Choosing A and then B again leaves A's slow answer under way. When it lands it must change
// neither the page nor the remembered product.
TEST_F(WorkbenchTest, SwitchingProductsDropsTheLateAnswerOfTheFirst) {
    const auto a = product(QStringLiteral("甲"));
    const auto b = product(QStringLiteral("乙"));
    // Gives A a workspace and B none, so hasImageProject tells at once whether A's answer was
    // applied to B.
    ImageProjectInput workspace;
    workspace.productId = a.id;
    workspace.aspectRatio = QStringLiteral("3:4");
    workspace.generationMode = QStringLiteral("AI_FUSION");
    workspace.outputCount = 1;
    (void)await(repo->createImageProject(workspace));
    await(repo->uploadOriginal(picture(QStringLiteral("甲.png")), a.id));
    // B's stored platform is the marker watched through the whole switch.
    store(b.id, R"({"platform":"tmall"})");
    auto& p = open(b.id);
    EXPECT_EQ(p.choices()->platform(), QStringLiteral("tmall"));
    // A's workspace answers slowly; B is chosen again before it lands.
    addFault("api/product-images/products/" + a.id.toStdString(), "delay:600;times:1");
    p.chooser()->choose(a.id);
    // 50 ms lies well within the 600 ms delay: the chooser has already moved to A, while A's
    // answers are still on their way.
    QTest::qWait(50);
    EXPECT_EQ(p.chooser()->chosenIdText(), a.id);
    EXPECT_EQ(p.choices()->platform(), QStringLiteral("tmall"));  // not applied until A's answers are in
    // Going back while A is still loading makes A's request out of date; that is the state under
    // test.
    p.chooser()->choose(b.id);
    waitUntil([&] { return p.chooser()->chosenIdText() == b.id && p.choices()->platform() == QStringLiteral("tmall"); });
    // Waits past the 600 ms delay so that A's answer has had time to arrive. Without it the checks
    // below could pass before there was anything to drop.
    QTest::qWait(900);
    EXPECT_EQ(p.chooser()->chosenIdText(), b.id);
    EXPECT_FALSE(p.hasImageProject()) << "A's workspace landed on B";
    EXPECT_EQ(p.choices()->platform(), QStringLiteral("tmall"));
    EXPECT_EQ(prefs->getText(QString::fromLatin1(kLastProductPreferenceKey)), b.id);
}

// For a workspace read, 404 means that none has been made yet and is silent, while 500 is a real
// failure and gives exactly one message.
TEST_F(WorkbenchTest, AMissingWorkspaceIsNoErrorAndAServiceFailureIsShown) {
    const auto a = product(QStringLiteral("甲"));
    // Set before open so that the first workspace read of the loading page meets it; times:1
    // limits it to that read.
    addFault("api/product-images/products/" + a.id.toStdString(), "status:404;times:1");
    auto& p = open(a.id);
    EXPECT_FALSE(p.hasImageProject());
    EXPECT_TRUE(messages.isEmpty());
    // The first page is closed before the next fault is set, so that one of its own polls cannot
    // use up the single failure.
    page.reset();
    addFault("api/product-images/products/" + a.id.toStdString(), "status:500;times:1");
    auto& again = open(a.id);
    // A failed load must still end the loading state, or the page would wait for ever.
    EXPECT_FALSE(again.loading());
    ASSERT_EQ(messages.size(), 1);
}

// ---- originals ----

TEST_F(WorkbenchTest, UploadsOneAfterAnotherAndLabelsTheStrip) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    EXPECT_FALSE(p.hasImageProject());
    // Counts the updates sent to views, to show that pictures appear one by one and not together
    // at the end.
    int projectUpdates = 0;
    QObject::connect(&p, &ProductImagesPageState::imageProjectChanged, [&] { ++projectUpdates; });
    uploadOriginals(p, 3);
    EXPECT_EQ(messages.last(), QStringLiteral("已上传 3 张商品原图。"));
    // The first upload also creates the workspace, which gives 1 + 3 = 4. This is a lower bound,
    // so further updates do not fail the test.
    EXPECT_GE(projectUpdates, 4);  // created, then one update per picture
    EXPECT_EQ(tileLabels(p), (QStringList{QStringLiteral("主参考"), QStringLiteral("角度 1"), QStringLiteral("角度 2")}));
    EXPECT_EQ(p.originals()->uploadButtonText(), QStringLiteral("上传商品图（3/4）"));
    const auto first = p.originals()->referenceTiles()->at(0);
    // The picture that is already the main reference cannot be made so again, but it can be
    // deleted; the second one can take its place.
    EXPECT_FALSE(first.value(QStringLiteral("canSetPrimary")).toBool());
    EXPECT_TRUE(first.value(QStringLiteral("canDelete")).toBool());
    EXPECT_TRUE(p.originals()->referenceTiles()->at(1).value(QStringLiteral("canSetPrimary")).toBool());
    EXPECT_FALSE(p.busy());

    // One place left: two files are refused and nothing goes out.
    uploadOriginals(p, 2);
    // With 3 of 4 places used, 4 - 3 = 1 is left. The whole pick is refused; the page does not
    // upload the first file and drop the other.
    EXPECT_EQ(messages.last(), QStringLiteral("当前还可上传 1 张，请重新选择。"));
    EXPECT_EQ(p.originals()->originalCount(), 3);
    // An empty pick has its own message, different from the one for a path of blanks tested next.
    uploadOriginals(p, 0);
    EXPECT_EQ(messages.last(), QStringLiteral("未选择图片。"));
    dialogs->images = QStringList{QStringLiteral("  ")};
    p.originals()->uploadOriginals();
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("未读取到图片路径，请重试。"));
    // Fills the fourth and last place, so that the next upload meets a full strip.
    uploadOriginals(p, 1);
    messages.clear();
    uploadOriginals(p, 1);
    // A full strip gives the limit message, not the one that counts the remaining places as zero.
    EXPECT_EQ(messages, QStringList{QStringLiteral("最多上传 4 张商品原图，请先删除不需要的图片。")});
}

// Files are checked before the first is sent, so one bad file in the pick stops the good ones too.
TEST_F(WorkbenchTest, AFileThatIsNotAPictureUploadsNothing) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    const QString text = folder.filePath(QStringLiteral("说明.png"));
    // The name ends in .png but the content is plain text, so the refusal shows that content
    // decides and not the extension.
    ASSERT_TRUE(writeBytes(text, "just some words, not a picture"));
    // The good picture stands first on purpose: uploading one by one without checking ahead would
    // leave it on the service.
    dialogs->images = QStringList{picture(QStringLiteral("好.png")), text};
    p.originals()->uploadOriginals();
    waitUntil([&] { return !messages.isEmpty(); });
    EXPECT_EQ(messages.last(), QStringLiteral("文件「说明.png」不是可识别的图片，请选择 PNG、JPEG 或 WebP 图片。"));
    EXPECT_EQ(p.originals()->originalCount(), 0);
    EXPECT_FALSE(p.busy());
    dialogs->images = QStringList{folder.filePath(QStringLiteral("不存在.png"))};
    p.originals()->uploadOriginals();
    // Waits for the second message by number, since the first is still in the list.
    waitUntil([&] { return messages.size() == 2; });
    // Compares just the start of the text; what follows the file name is left open.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("无法读取文件「不存在.png」"))) << messages.last().toStdString();
}

// Differs from a file refused on this machine: here the page lets the file through and the service
// turns it down in the middle of the batch. The pictures already accepted stay, and those after it
// are not tried.
TEST_F(WorkbenchTest, AFailingUploadKeepsThoseBeforeIt) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    // The third file looks like a WebP picture, which this service refuses.
    const QString webp = folder.filePath(QStringLiteral("第三张.webp"));
    // The length 16 is given because the header contains zero bytes; without it the text would end
    // at the first of them, after 5 bytes.
    ASSERT_TRUE(writeBytes(webp, QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) + QByteArray(64, '\x01')));
    // The refused file is third of four, so a count of 2 proves both halves: the two before it
    // were kept and the fourth did not go out.
    dialogs->images = QStringList{picture(QStringLiteral("一.png")), picture(QStringLiteral("二.png")), webp,
                                  picture(QStringLiteral("四.png"))};
    p.originals()->uploadOriginals();
    waitUntil([&] { return !messages.isEmpty(); });
    // One message in all: the failure is reported without a second line about the two that
    // succeeded.
    EXPECT_EQ(messages, QStringList{QStringLiteral("无法识别的图片文件，请上传 PNG 或 JPEG 图片。")});
    EXPECT_EQ(p.originals()->originalCount(), 2);
    EXPECT_EQ(tileLabels(p), (QStringList{QStringLiteral("主参考"), QStringLiteral("角度 1")}));
    EXPECT_FALSE(p.busy());
}

TEST_F(WorkbenchTest, FrontReferenceDeleteAndCutout) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    uploadOriginals(p, 2);
    // Both ids are taken now, because the workspace read later in the test will have a different
    // front picture and fewer originals.
    const QString firstId = p.imageProject()->original_assets.at(0).id;
    const QString secondId = p.imageProject()->original_assets.at(1).id;
    // Cleared so that the empty list further down proves the choice of the current front said
    // nothing.
    messages.clear();
    p.originals()->selectFrontReference(firstId);  // already the front: nothing
    EXPECT_TRUE(p.originals()->busyAssetIds().isEmpty());
    finish(p);
    EXPECT_TRUE(messages.isEmpty());
    p.originals()->selectFrontReference(secondId);
    // Changing the front marks the one asset busy and not its neighbours, so the other tiles stay
    // usable.
    EXPECT_EQ(p.originals()->busyAssetIds(), QStringList{secondId});
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("已设为商品主参考图。"));
    EXPECT_EQ(p.imageProject()->original_asset->id, secondId);

    const qint64 before = controller->quotaRemaining();
    p.originals()->removeBackground();
    EXPECT_TRUE(p.busy());
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("去底完成。"));
    EXPECT_TRUE(tileLabels(p).contains(QStringLiteral("去底参考")));
    // Checks that the balance does not grow; the price of the cutout is not fixed here.
    EXPECT_LE(controller->quotaRemaining(), before);
    // Rows 0 and 1 are the two originals, so the cutout is row 2. It is a derived picture and
    // offers no delete of its own.
    const auto cutout = p.originals()->referenceTiles()->at(2);
    EXPECT_FALSE(cutout.value(QStringLiteral("canDelete")).toBool());

    // The first picture is no longer the front by now, so this deletes a plain angle and leaves
    // the main reference in place.
    p.originals()->deleteOriginal(firstId);
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("商品原图已删除。"));
    // The cutout does not count as an original: 2 uploaded less 1 deleted leaves 1, although two
    // tiles could still be shown.
    EXPECT_EQ(p.originals()->originalCount(), 1);
    EXPECT_TRUE(p.originals()->busyAssetIds().isEmpty());
}

// A logo is chosen and remembered as soon as it is uploaded, while a creative material merely
// joins the library and waits to be ticked.
TEST_F(WorkbenchTest, BrandLogoUploadChoosesAndRemembersIt) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    dialogs->images = QStringList{picture(QStringLiteral("logo.png"))};
    p.originals()->uploadBrandLogo();
    EXPECT_TRUE(p.originals()->uploadingBrandLogo());
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("商品 Logo 已加入当前商品素材库。"));
    ASSERT_EQ(p.brandLogos().size(), 1);
    EXPECT_EQ(p.choices()->brandLogoAssetId(), p.brandLogos().first().id);
    // Read back from the preferences with the page still open, so the choice was written at the
    // upload and not at closing.
    EXPECT_EQ(stored(a.id)->at("brand_logo_asset_id"), p.brandLogos().first().id.toStdString());
    dialogs->images = QStringList{picture(QStringLiteral("素材.png"))};
    p.originals()->uploadCreativeMaterial();
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("图片素材已加入当前商品素材库。"));
    EXPECT_EQ(p.creativeMaterials().size(), 1);
    EXPECT_TRUE(p.choices()->selectedVisualMaterialIds().isEmpty());  // not ticked by itself
}

// ---- generation ----

// The desktop is told of a generation that ends while the person is in another window.
class WorkbenchNotices : public WorkbenchTest {
protected:
    void SetUp() override {
        // The base comes first, as it creates the preferences that the window service and the
        // notices below are given.
        WorkbenchTest::SetUp();
        ASSERT_TRUE(bus.ready()) << "no private session bus";
        // The preferences exist once the workbench fixture is set up.
        windows = std::make_shared<WindowService>(prefs);
        // Registers window with the service as the one the person works in. The second window,
        // elsewhere, is not registered, so giving it the focus counts as being away.
        windows->initialize(&window);
        window.resize(300, 200);
        elsewhere.resize(300, 200);
        window.show();
        elsewhere.show();
        // Set here because open copies the pointer into the page's dependencies; each page a test
        // opens afterwards reports through it.
        notices = std::make_shared<WorkNotices>(std::make_shared<FreedesktopNotifier>(*bus.clientSide), prefs, windows);
    }
    // Asks again on each round, because a window system may ignore or delay a single request for
    // activation.
    void activate(QWindow& w) { ASSERT_TRUE(QTest::qWaitFor([&] { w.requestActivate(); return w.isActive(); }, 3000)); }
    // The generation is listed as pending as soon as generate returns, so waiting for an empty
    // list cannot end before the work has begun.
    void generateAndWait(ProductImagesPageState& p) {
        p.generation()->generate();
        ASSERT_EQ(p.generation()->pendingGenerations().size(), 1);
        waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); });
    }

    PrivateNotificationBus bus;
    std::shared_ptr<WindowService> windows;
    QWindow window;
    QWindow elsewhere;
};

TEST_F(WorkbenchNotices, OneNoticePerGenerationEndedWhileAwayNoneWhileLooking) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    auto& p = open(a.id);
    uploadOriginals(p, 1);
    // The spy exists before the click, since it records just the signals sent after its creation.
    QSignalSpy opened(notices.get(), &WorkNotices::openRequested);
    activate(window);
    // The first generation ends with the registered window active and must stay silent; the next
    // one ends with the other window active and must give one notice.
    generateAndWait(p);
    activate(elsewhere);
    generateAndWait(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus.service.received.isEmpty(); }, 5000));
    // Leaves time for a wrong second notice to arrive, for example one sent late for the first
    // generation, so that the count of 1 means something.
    QTest::qWait(200);
    ASSERT_EQ(bus.service.received.size(), 1);
    const auto& notice = bus.service.received.first();
    EXPECT_EQ(notice.title, QStringLiteral("商品图生成完成"));
    // The body repeats the page's own last message after the product's name, so both places tell
    // the same result.
    EXPECT_EQ(notice.body, QStringLiteral("“冷萃咖啡”：") + messages.last());

    // The click lands on this product's results.
    bus.click(notice.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 5000));
    EXPECT_EQ(opened.first().first().toString(), QStringLiteral("/product-images?productId=") + a.id);
    // The click also brings the registered window to the front, although elsewhere held the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, 3000));
}

class LowBalance : public WorkbenchTest {
protected:
    // Set in the constructor, which runs before SetUp. With 8 points the balance is one short of
    // the 9 that a single picture costs.
    LowBalance() { grant = 8; }
};

// Both the picture and the balance are lacking at first, so the first message shows which check
// comes first. After one upload the balance check is the one left to stop it.
TEST_F(LowBalance, ChecksRunInOrderAndNothingIsSent) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    p.generation()->generate();
    EXPECT_EQ(messages.last(), QStringLiteral("请先上传一张商品原图。"));
    uploadOriginals(p, 1);
    p.generation()->generate();
    EXPECT_EQ(messages.last(), QStringLiteral("服务额度不足：本次预计消耗 9 点，当前剩余 8 点。"));
    EXPECT_TRUE(p.generation()->pendingGenerations().isEmpty());
    // Nothing was charged, which together with the empty pending list shows that the refusal
    // happened in the page.
    EXPECT_EQ(controller->quotaRemaining(), 8);
}

TEST_F(WorkbenchTest, DetailSetSendsOneDetailStory) {
    const auto a = product(QStringLiteral("甲"));
    // The stored counts name a role and a number that this package does not use, so the page has
    // to replace them.
    store(a.id, R"({"creative_package":"DETAIL_SET","output_counts":{"MAIN_VISUAL":3}})");
    auto& p = open(a.id);
    // The stored count of 3 has no effect: this package makes one picture, 1 × 9 = 9 points.
    EXPECT_EQ(p.generation()->buttonLabel(), QStringLiteral("生成 1 张 · 9 点 · 约 1–2 分钟"));
    uploadOriginals(p, 1);
    p.generation()->generate();
    ASSERT_EQ(p.generation()->pendingGenerations().size(), 1);
    // A copy, because the list is emptied when the generation ends.
    const PendingGeneration pending = p.generation()->pendingGenerations().first();
    EXPECT_EQ(pending.outputCounts, (OutputCounts{{QStringLiteral("DETAIL_STORY"), 1}}));
    EXPECT_STREQ(pending.templateLabel, "详情单图");
    // The id is built from the injected clock, so it can be worked out here as long as nothing
    // moves the clock in between.
    EXPECT_EQ(pending.id, QStringLiteral("image-%1").arg(clock->millisecondsSinceEpoch()));
    // The replaced counts are also written back, so the old MAIN_VISUAL entry is gone from the
    // preferences.
    EXPECT_EQ(stored(a.id)->at("output_counts"), Json::parse(R"({"DETAIL_STORY":1})"));
    waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); });
    EXPECT_EQ(messages.last(), QStringLiteral("已生成 1 张候选图。"));
}

TEST_F(WorkbenchTest, TickedMaterialsSentAtMostThreeAndOnlyExisting) {
    const auto a = product(QStringLiteral("甲"));
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        // Uploaded through the repository and not the page, so the ids are known before the
        // choices are written.
        ids << await(repo->uploadMaterial(picture(QStringLiteral("素材%1.png").arg(i)),
                                          QStringLiteral("creative_material"), a.id))
                   .id;
    }
    await(repo->deleteMaterial(ids.at(1)));
    // Ticked in this order; the second was deleted from the library since.
    Json settings = Json::object();
    // Built by hand because the ids are not known until the uploads have been answered.
    Json list = Json::array();
    for (const auto& id : {ids.at(3), ids.at(1), ids.at(0), ids.at(2)}) list.push_back(sstr(id));
    settings["selected_visual_material_ids"] = list;
    store(a.id, settings.dump().c_str());
    auto& p = open(a.id);
    uploadOriginals(p, 1);
    p.generation()->generate();
    ASSERT_EQ(p.generation()->pendingGenerations().size(), 1);
    // Missing ids are dropped before the limit of three applies. From the ticked order 3, 1, 0, 2
    // the missing 1 goes and 3, 0, 2 remain; cutting to three first would have sent just 3 and 0.
    EXPECT_EQ(p.generation()->pendingGenerations().first().compositionAssetIds,
              (QStringList{ids.at(3), ids.at(0), ids.at(2)}));
    waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); });
    EXPECT_EQ(messages.last(), QStringLiteral("已生成 1 张候选图。"));
}

TEST_F(WorkbenchTest, FromUploadToGroupedResults) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id, std::chrono::milliseconds(100));
    uploadOriginals(p, 2);
    // A closing page writes its own choices. It has to be gone before the next line, or it would
    // overwrite the settings planted there.
    page.reset();
    store(a.id, R"({"creative_package":"TOP_CAROUSEL",
                   "output_counts":{"WHITE_BACKGROUND":1,"MAIN_VISUAL":1,"LIFESTYLE_SCENE":1}})");
    auto& q = open(a.id, std::chrono::milliseconds(100));
    // Taken just before generating, so that the difference below is the price of this one job.
    const qint64 before = controller->quotaRemaining();
    q.generation()->generate();
    // These checks run before the event loop gets another turn, so they see the moment of
    // submission, before any answer can change the stage.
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
    // Waits longer than usual because the job makes three pictures.
    waitUntil([&] { return q.generation()->pendingGenerations().isEmpty(); }, 20000);
    EXPECT_EQ(messages.last(), QStringLiteral("已生成 3 张候选图。"));
    // Three pictures at 9 points each: 3 × 9 = 27.
    EXPECT_EQ(controller->quotaRemaining(), before - 27);
    EXPECT_FALSE(q.generation()->buttonBusy());
    EXPECT_EQ(q.generation()->resultCount(), 3);
    EXPECT_FALSE(q.generation()->showEmptyHint());
    ASSERT_GE(q.generation()->resultGroups()->rowCount(), 1);
    // The cards are summed over all groups, so the test holds however the three pictures are
    // spread among them.
    int cards = 0;
    for (int i = 0; i < q.generation()->resultGroups()->rowCount(); ++i) {
        // Each group row carries its cards as a model of its own behind a QObject pointer. The
        // cast gives null for any other type, hence the assertion before it is used.
        auto* model = qobject_cast<KeyedListModel*>(
            q.generation()->resultGroups()->at(i).value(QStringLiteral("cards")).value<QObject*>());
        ASSERT_NE(model, nullptr);
        cards += model->rowCount();
    }
    EXPECT_EQ(cards, 3);

    // Deleting a generated picture asks first, then refreshes the workspace.
    const QString victim = q.imageProject()->result_assets.first().id;
    QString asked;
    // Asking just sends this signal with the text to show; the deletion itself is a separate call
    // made after the person agrees.
    QObject::connect(q.originals(), &OriginalsState::confirmDeleteRequested,
                     [&](const QString&, const QString&, const QString& text) { asked = text; });
    q.originals()->requestDeleteGenerated(victim, QStringLiteral("主图.png"));
    // The question drops the file extension: 主图.png is shown as 主图.
    EXPECT_EQ(asked, QStringLiteral("确认删除 主图 吗？"));
    q.originals()->deleteGeneratedAsset(victim);
    finish(q);
    EXPECT_EQ(messages.last(), QStringLiteral("已删除生成图片。"));
    // One of three was deleted, 3 - 1 = 2, so the workspace was read again or updated after the
    // deletion.
    EXPECT_EQ(q.generation()->resultCount(), 2);
}

TEST_F(WorkbenchTest, AJobStartedElsewhereShowsItsOwnCardAndProgress) {
    const auto a = product(QStringLiteral("甲"));
    // The short period matters here: the job is started past the page, so polling is how the page
    // learns of it.
    auto& p = open(a.id, std::chrono::milliseconds(50));
    uploadOriginals(p, 1);
    // Another window starts a generation for the same product.
    ImageGenerationInput in;
    in.productId = a.id;
    in.aspectRatio = QStringLiteral("3:4");
    in.generationMode = QStringLiteral("AI_FUSION");
    in.outputCount = 1;
    in.outputCounts = {{QStringLiteral("MAIN_VISUAL"), 1}};
    // A key of its own keeps this job apart from those the page starts itself.
    in.idempotencyKey = QStringLiteral("image-elsewhere");
    // Kept and not awaited yet, because the card has to be looked at while the job is running.
    auto running = repo->generateImages(in);
    waitUntil([&] { return p.generation()->buttonBusy(); });
    ASSERT_EQ(p.generation()->pendingCards()->rowCount(), 1);
    const auto card = p.generation()->pendingCards()->at(0);
    // A job the page did not start has this fixed key, since there is no pending entry of the
    // page's own to name it after.
    EXPECT_EQ(card.value(QStringLiteral("key")).toString(), QStringLiteral("active-job"));
    EXPECT_EQ(card.value(QStringLiteral("title")).toString(), QStringLiteral("封面图-生成中"));
    EXPECT_TRUE(card.value(QStringLiteral("hasProgress")).toBool());
    p.generation()->generate();
    // The rule of one job for each product holds whichever window started it.
    EXPECT_EQ(messages.last(), QStringLiteral("该商品已有商品图任务进行中。"));
    (void)await(std::move(running));
    // The answer reaches this test before the page has polled again, so the button needs a moment
    // longer to be released.
    waitUntil([&] { return !p.generation()->buttonBusy(); });
    EXPECT_EQ(p.generation()->resultCount(), 1);
}


// The card's waited time moves on with the clock while no answer comes to move it.
class WorkbenchWaiting : public WorkbenchTest {
protected:
    // Six seconds keep the job running through the text checks. It is set in the constructor,
    // ahead of SetUp.
    WorkbenchWaiting() { jobDuration = std::chrono::milliseconds(6000); }
};

TEST_F(WorkbenchWaiting, TheWaitedTimeMovesBetweenAnswers) {
    const auto a = product(QStringLiteral("甲"));
    // No poll answer during the test: only the card's own second moves the text.
    auto& p = open(a.id, std::chrono::seconds(60));
    uploadOriginals(p, 1);
    p.generation()->generate();
    ASSERT_EQ(p.generation()->pendingCards()->rowCount(), 1);
    // Gives an empty text once the card is gone, so a job that ends early fails the comparison
    // instead of reading a row that is not there.
    const auto waited = [&] {
        return p.generation()->pendingCards()->rowCount() == 1
                   ? p.generation()->pendingCards()->at(0).value(QStringLiteral("waitedText")).toString()
                   : QString();
    };
    EXPECT_EQ(waited(), QStringLiteral("刚刚提交"));
    // The injected clock jumps 7 seconds at once, while the test waits in real time just until the
    // card next refreshes its text.
    clock->advance(std::chrono::seconds(7));
    waitUntil([&] { return waited() == QStringLiteral("已等待 7s"); }, 3000);
    clock->advance(std::chrono::seconds(2));
    // The time counts from the submission and not from the last refresh: 7 + 2 = 9.
    waitUntil([&] { return waited() == QStringLiteral("已等待 9s"); }, 3000);
    // Lets the job end before the fixture is taken down.
    waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); }, 20000);
}

// ---- templates, packages and the library ----

TEST_F(WorkbenchTest, WhiteBackgroundSwitchesEverythingElseOffAndATemplateEndsIt) {
    const auto a = product(QStringLiteral("甲"), Json::parse(R"({"product_story":"三代手艺"})"));
    auto& p = open(a.id);
    // The template at index 1 is used at the end of the test, so two are needed.
    ASSERT_GE(p.sceneTemplates().size(), 2);
    auto* lib = p.library();
    // addImageText takes its text from this property, as the input field on the page would fill
    // it.
    lib->setProperty("textInput", QStringLiteral("早餐五分钟"));
    lib->addImageText();
    const QString textId = p.choices()->textMaterials().first().id;
    lib->toggleTextMaterial(textId, true);
    lib->selectCreativePackage(QStringLiteral("TOP_CAROUSEL"));
    // The facts, the text and the package are set first, so that finding them empty or reset below
    // proves the mode cleared them.
    ASSERT_FALSE(p.choices()->productContextFields().isEmpty());

    lib->selectWhiteBackground();
    // The mode is also saved to the service, so the page is busy until that is answered.
    EXPECT_TRUE(p.busy());
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("已启用白底图模式，其他出图配置已关闭。"));
    auto& c = *p.choices();
    EXPECT_TRUE(c.whiteBackgroundMode());
    EXPECT_EQ(c.sceneTemplateId(), std::nullopt);
    // The package falls back to COVER and not to an empty value, so the carousel's locked ratio
    // ends too.
    EXPECT_EQ(c.creativePackage(), QStringLiteral("COVER"));
    EXPECT_TRUE(c.selectedTextMaterialIds().isEmpty());
    EXPECT_TRUE(c.productContextFields().isEmpty());
    EXPECT_FALSE(c.autoCompleteDetails());
    // The output is exactly one white background picture, with the main visual switched to 0 so
    // that it is not made as well.
    EXPECT_EQ(countOf(c.outputCounts(), QStringLiteral("WHITE_BACKGROUND")), 1);
    EXPECT_EQ(countOf(c.outputCounts(), QStringLiteral("MAIN_VISUAL")), 0);
    EXPECT_EQ(stored(a.id)->at("white_background_mode"), true);
    // Packages are locked meanwhile.
    lib->selectCreativePackage(QStringLiteral("DETAIL_SET"));
    // The request for another package was ignored and not queued for when the mode ends.
    EXPECT_EQ(c.creativePackage(), QStringLiteral("COVER"));

    // A generation in this mode sends no template, texts, facts or logo.
    uploadOriginals(p, 1);
    p.generation()->generate();
    ASSERT_EQ(p.generation()->pendingGenerations().size(), 1);
    const auto pending = p.generation()->pendingGenerations().first();
    // The page picks this label from the mode, since no template is set that could name it.
    EXPECT_STREQ(pending.templateLabel, "白底图");
    EXPECT_TRUE(pending.textMaterials.isEmpty());
    EXPECT_TRUE(pending.productContextFields.isEmpty());
    EXPECT_EQ(pending.sceneTemplateId, std::nullopt);
    waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); }, 20000);

    // Copied by value, so the comparisons below do not depend on the page's list staying as it is.
    const StudioSceneTemplate scene = p.sceneTemplates().at(1);
    lib->selectTemplate(scene.id);
    finish(p);
    EXPECT_EQ(messages.last(), QStringLiteral("已选择模板：") + scene.name);
    EXPECT_FALSE(c.whiteBackgroundMode());
    EXPECT_EQ(c.sceneTemplateId(), scene.id);
    // Leaving the mode sets the counts to the defaults, not to those of the carousel chosen before
    // it.
    EXPECT_EQ(c.outputCounts(), defaultOutputCounts());
    EXPECT_TRUE(c.selectedTextMaterialIds().isEmpty()) << "leaving the mode brings nothing back";
    // The template is kept in the service's workspace as well as in the local choices, so both are
    // checked.
    EXPECT_EQ(p.imageProject()->scene_template_id, scene.id);
}

TEST_F(WorkbenchTest, TemplateWithoutProductAndPackagesWithTheirCounts) {
    auto& p = open();
    p.library()->selectTemplate(QStringLiteral("any"));
    // With no product there is nothing to apply a template to; this check comes before the id is
    // looked up, so an unknown id does not matter.
    EXPECT_EQ(messages.last(), QStringLiteral("请先选择一个商品。"));
    page.reset();

    const auto a = product(QStringLiteral("甲"));
    auto& q = open(a.id);
    auto& c = *q.choices();
    c.chooseAspectRatio(QStringLiteral("4:5"));
    q.library()->selectCreativePackage(QStringLiteral("TOP_CAROUSEL"));
    // Choosing the carousel changes a ratio already picked, 4:5, to the only one it allows.
    EXPECT_EQ(c.aspectRatio(), QStringLiteral("1:1"));
    EXPECT_TRUE(c.aspectRatioLocked());
    c.chooseAspectRatio(QStringLiteral("9:16"));  // locked
    EXPECT_EQ(c.aspectRatio(), QStringLiteral("1:1"));
    // The package brings its own three counts: 3 pictures, 3 × 9 = 27 points.
    EXPECT_EQ(q.generation()->buttonLabel(), QStringLiteral("生成 3 张 · 27 点 · 约 2–4 分钟"));
    q.library()->selectCreativePackage(QStringLiteral("DETAIL_SET"));
    EXPECT_EQ(c.aspectRatio(), QStringLiteral("1:1"));  // leaving the carousel keeps the ratio
    EXPECT_FALSE(c.aspectRatioLocked());
    // The new package replaces the carousel's counts instead of adding to them.
    EXPECT_EQ(countOf(c.outputCounts(), QStringLiteral("MAIN_VISUAL")), 1);
    EXPECT_EQ(countOf(c.outputCounts(), QStringLiteral("DETAIL_STORY")), 1);
    EXPECT_TRUE(q.library()->showDetailGuide());
    // The two facts counted are brand and selling points, both chosen on opening because the
    // product has them.
    EXPECT_EQ(q.library()->detailGuideText(),
              QStringLiteral("每次只生成 1 张。自研算法会把商品原图、所选比例、文字素材和场景模板融合为独立商业视觉；当前已选择 2 项商品资料。"));
    q.library()->toggleProductContextField(QStringLiteral("brand"));
    // Unticking brand leaves one of the two, and the text follows at once.
    EXPECT_TRUE(q.library()->detailGuideText().contains(QStringLiteral("当前已选择 1 项商品资料")));
    EXPECT_EQ(stored(a.id)->at("creative_package"), "DETAIL_SET");
    // Each toggle is written straight away, so the stored list holds the one fact that is left.
    EXPECT_EQ(stored(a.id)->at("product_context_fields"), Json::parse(R"(["selling_points"])"));
}

TEST_F(WorkbenchTest, TextMaterialsLimitDuplicatesEditsAndSuggestions) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    auto* lib = p.library();
    // Types a text and adds it, the way the input field is used.
    const auto add = [&](const QString& text) {
        lib->setProperty("textInput", text);
        lib->addImageText();
    };
    lib->suggestImageTexts();
    finish(p);
    const QList<TextMaterial> suggested = p.choices()->textMaterials();
    ASSERT_EQ(suggested.size(), 4);
    // A set keeps equal ids once, so a size of 4 means that no two suggestions share one. Ticking
    // and removing go by id and would hit the wrong text otherwise.
    QSet<QString> ids;
    for (const auto& m : suggested) ids.insert(m.id);
    EXPECT_EQ(ids.size(), 4) << "each suggestion has its own id";
    EXPECT_TRUE(p.choices()->selectedTextMaterialIds().isEmpty());

    // A second suggestion repeats the same texts: nothing is added.
    lib->suggestImageTexts();
    finish(p);
    EXPECT_EQ(p.choices()->textMaterials().size(), 4);

    // The text is trimmed before it is compared, so blanks around it do not get a duplicate in.
    add(QStringLiteral("  ") + suggested.at(2).content + QStringLiteral(" "));
    EXPECT_EQ(p.choices()->textMaterials().size(), 4);
    EXPECT_EQ(lib->property("textInput").toString().trimmed(), suggested.at(2).content) << "the field keeps its text";
    messages.clear();
    // Index 0 twice, since the list moves up after the first removal. This drops the first two
    // suggestions and leaves the third and fourth.
    lib->removeTextMaterial(0);
    lib->removeTextMaterial(0);
    for (const char* own : {"一", "二", "三", "四", "五"}) add(QString::fromUtf8(own));
    // 4 - 2 = 2 suggestions are left, and with five own texts that makes 7.
    ASSERT_EQ(p.choices()->textMaterials().size(), 7);
    // A text that was accepted clears the field, unlike the refused duplicate above.
    EXPECT_EQ(lib->property("textInput").toString(), QString());
    // Two suggestions are new again, and only one place is left.
    lib->suggestImageTexts();
    finish(p);
    ASSERT_EQ(p.choices()->textMaterials().size(), 8);
    // Suggestions are taken in their order until the list is full: 7 + 1 = 8, so the first of the
    // two new ones gets the place and the second is left out.
    EXPECT_EQ(p.choices()->textMaterials().last().content, suggested.at(0).content);
    // A ninth text is refused, and the list of 8 stays as it is.
    add(QStringLiteral("第九条"));
    EXPECT_EQ(messages.last(), QStringLiteral("最多保留 8 条图片文字。"));

    // Removing a ticked material unticks it; the same text added again comes back unticked.
    const TextMaterial first = p.choices()->textMaterials().first();
    lib->toggleTextMaterial(first.id, true);
    lib->removeTextMaterial(0);
    EXPECT_FALSE(p.choices()->selectedTextMaterialIds().contains(first.id));
    add(first.content);
    // The tick belongs to the id and not to the text, so the same words added again start out
    // unticked.
    EXPECT_TRUE(p.choices()->selectedTextMaterialIds().isEmpty());
    // An edit is trimmed like a new text.
    lib->editTextMaterial(0, QStringLiteral("  改写后的文字 "));
    EXPECT_EQ(p.choices()->textMaterials().first().content, QStringLiteral("改写后的文字"));
    // An edit to blanks is ignored, so a material cannot become empty this way; removing it is a
    // separate action.
    lib->editTextMaterial(0, QStringLiteral("   "));
    EXPECT_EQ(p.choices()->textMaterials().first().content, QStringLiteral("改写后的文字"));
    EXPECT_EQ(stored(a.id)->at("text_materials").size(), 8u);
}

class NoCoinsForSuggestions : public WorkbenchTest {
protected:
    // Suggestions cost 3 points, so 2 is one too few.
    NoCoinsForSuggestions() { grant = 2; }
};

TEST_F(NoCoinsForSuggestions, AreRefusedBeforeAnythingIsSent) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    p.library()->suggestImageTexts();
    // Checked right after the call: the flag did not go up, so no request was started.
    EXPECT_FALSE(p.library()->suggestingTexts());
    EXPECT_EQ(messages.last(), QStringLiteral("服务额度不足，算法生成文字素材需要 3 点。"));
    EXPECT_TRUE(p.choices()->textMaterials().isEmpty());
    EXPECT_EQ(controller->quotaRemaining(), 2);
}

TEST_F(WorkbenchTest, ImageMaterialsLogosAndFacts) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    QStringList images;
    for (int i = 0; i < 4; ++i) {
        // The dialog's answer is set anew each round, so each upload brings one more material.
        dialogs->images = QStringList{picture(QStringLiteral("素材%1.png").arg(i))};
        p.originals()->uploadCreativeMaterial();
        finish(p);
    }
    for (const auto& m : p.creativeMaterials()) images << m.id;
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(p.library()->imageMaterialTiles()->rowCount(), 4);
    for (int i = 0; i < 3; ++i) p.library()->toggleVisualMaterial(images.at(i), true);
    // Looks the tile up by asset id, as row order is not part of what is tested. ADD_FAILURE is
    // used because the ASSERT macros return without a value and cannot stand in a lambda returning
    // bool.
    const auto tileTicked = [&](const QString& id) {
        auto* tiles = p.library()->imageMaterialTiles();
        for (int i = 0; i < tiles->rowCount(); ++i) {
            if (tiles->at(i).value(QStringLiteral("assetId")).toString() == id) {
                return tiles->at(i).value(QStringLiteral("ticked")).toBool();
            }
        }
        ADD_FAILURE() << "no tile for " << id.toStdString();
        return false;
    };
    messages.clear();
    p.library()->toggleVisualMaterial(images.at(3), true);
    EXPECT_EQ(messages, QStringList{QStringLiteral("每次最多选择 3 张图片素材。")});
    // A view may already have drawn the tick when it is refused, so the tile's own value must say
    // that it is off.
    EXPECT_FALSE(tileTicked(images.at(3))) << "a refused tick is drawn ticked";
    EXPECT_TRUE(tileTicked(images.at(2)));
    p.library()->toggleVisualMaterial(images.at(0), false);
    p.library()->toggleVisualMaterial(images.at(3), true);
    // Unticking frees a place and keeps the order of the rest; the new one goes to the end: 0, 1,
    // 2 becomes 1, 2 and then 1, 2, 3.
    EXPECT_EQ(p.choices()->selectedVisualMaterialIds(), (QStringList{images.at(1), images.at(2), images.at(3)}));
    EXPECT_TRUE(tileTicked(images.at(3)));
    EXPECT_FALSE(tileTicked(images.at(0)));

    dialogs->images = QStringList{picture(QStringLiteral("logo.png"))};
    p.originals()->uploadBrandLogo();
    finish(p);
    const QString logo = p.brandLogos().first().id;
    EXPECT_EQ(p.choices()->brandLogoAssetId(), logo);
    p.library()->chooseBrandLogo(logo);  // the radio keeps it
    EXPECT_EQ(p.choices()->brandLogoAssetId(), logo);
    // The same id gives a different result by control: choosing it again keeps it, while toggling
    // it clears it.
    p.library()->toggleBrandLogo(logo);  // the tile unchooses it
    EXPECT_EQ(p.choices()->brandLogoAssetId(), std::nullopt);
    // The cleared logo is stored as an explicit null, so the key is present and can be read with
    // at.
    EXPECT_TRUE(stored(a.id)->at("brand_logo_asset_id").is_null());

    // A product with brand and selling points offers those two facts; one without any offers none.
    EXPECT_EQ(p.library()->contextChips()->rowCount(), 2);
    // Only the name and category are filled in, and neither of these is a fact that gets a chip.
    ProjectInput bare;
    bare.name = QStringLiteral("乙");
    bare.category = QStringLiteral("食品饮料 / 休闲食品");
    const auto b = await(repo->createProject(bare));
    page.reset();
    auto& q = open(b.id);
    EXPECT_EQ(q.library()->contextChips()->rowCount(), 0);
}

// ---- preview and saving ----

TEST_F(WorkbenchTest, SavesOneAndSeveralWithoutOverwritingAnything) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    uploadOriginals(p, 1);
    // Closed before the choices are written, because a closing page writes its own over them.
    page.reset();
    store(a.id, R"({"creative_package":"TOP_CAROUSEL",
                   "output_counts":{"WHITE_BACKGROUND":1,"MAIN_VISUAL":1,"LIFESTYLE_SCENE":1}})");
    auto& q = open(a.id);
    q.generation()->generate();
    waitUntil([&] { return q.generation()->pendingGenerations().isEmpty(); }, 20000);
    // A copy, so the ids and names stay the same while the page goes on updating its workspace.
    const QList<StudioAsset> results = q.imageProject()->result_assets;
    ASSERT_EQ(results.size(), 3);

    // Preview of a result, of an original, and nothing for an unknown id.
    QStringList previewed;
    QObject::connect(q.downloads(), &DownloadsState::previewRequested,
                     [&](const QString& url, const QString&) { previewed << url; });
    q.downloads()->openPreview(results.first().id);
    q.downloads()->openPreview(q.imageProject()->original_assets.first().id);
    q.downloads()->openPreview(QStringLiteral("nothing"));
    // Three calls gave two previews, so the unknown id sent no signal, not even an empty one.
    EXPECT_EQ(previewed.size(), 2);

    QTemporaryDir target;
    // Cancelled folder dialog: nothing, silently.
    dialogs->folder.reset();
    messages.clear();
    q.downloads()->downloadAsset(results.first().id);
    finish(q);
    EXPECT_TRUE(messages.isEmpty());

    // One picture into a folder that already holds a protected file of the same name.
    dialogs->folder = target.path();
    // Starts with an empty set, so the result is the plain name that the save would try first in
    // this folder.
    QSet<QString> used;
    const QString name = uniqueDownloadFileName(results.first().file_name, used);
    QFile protectedFile(target.filePath(name));
    ASSERT_TRUE(protectedFile.open(QIODevice::WriteOnly));
    protectedFile.write("keep me");
    protectedFile.close();
    // Read-only, so an attempt to write over the file would fail, while a save under another name
    // succeeds.
    protectedFile.setPermissions(QFileDevice::ReadOwner);
    q.downloads()->downloadAsset(results.first().id);
    // A single save marks its asset busy as soon as the call returns, so its tile can show it.
    EXPECT_TRUE(q.originals()->isAssetBusy(results.first().id));
    finish(q);
    EXPECT_EQ(messages.last(), QStringLiteral("图片已保存到“%1”。").arg(QDir::toNativeSeparators(target.path())));
    // Write permission is given back because some systems refuse to delete a read-only file when
    // the temporary folder is cleared.
    protectedFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(protectedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(protectedFile.readAll(), QByteArray("keep me"));
    protectedFile.close();
    // The protected file and the newly saved one, so the save picked a free name beside it.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 2);

    // The picker starts with everything chosen; nothing chosen means nothing to confirm.
    q.downloads()->showBatchPicker();
    EXPECT_EQ(q.downloads()->pickerSelectedCount(), 3);
    EXPECT_EQ(q.downloads()->pickerSummary(), QStringLiteral("已选 3/3 张。确认后选择本地保存位置。"));
    for (const auto& r : results) q.downloads()->togglePickerRow(r.id, false);
    EXPECT_EQ(q.downloads()->pickerSelectedCount(), 0);
    // Opening the picker again selects all three results once more, so the rows unticked above
    // have no effect here.
    const auto saveAll = [&] {
        q.downloads()->showBatchPicker();
        q.downloads()->confirmPicker();
        finish(q);
    };

    // A batch where one picture cannot be fetched: counted, the others saved.
    QTemporaryDir batch;
    dialogs->folder = batch.path();
    // Fails the link for the second result once, so the next batch gets all three.
    addFault("api/materials/" + results.at(1).id.toStdString() + "/download-url", "status:500;times:1");
    QString folderOffered;
    QObject::connect(page.get(), &PageState::folderMessageShown,
                     [&](const QString&, const QString& folder) { folderOffered = folder; });
    saveAll();
    EXPECT_EQ(messages.last(), QStringLiteral("已保存 2 张，1 张下载失败，请重试。"));
    EXPECT_EQ(QDir(batch.path()).entryList(QDir::Files).size(), 2);
    // The folder is offered for opening even if part of the batch failed, since two files were
    // written to it.
    EXPECT_EQ(folderOffered, batch.path());
    EXPECT_FALSE(q.downloads()->downloading());

    saveAll();
    EXPECT_EQ(messages.last(),
              QStringLiteral("已保存 3 张算法生成商品图到“%1”。").arg(QDir::toNativeSeparators(batch.path())));
    // The second batch writes all three anew next to the two from before, 2 + 3 = 5, so nothing
    // was overwritten.
    EXPECT_EQ(QDir(batch.path()).entryList(QDir::Files).size(), 5);

    // A folder that is gone is said so.
    dialogs->folder = batch.filePath(QStringLiteral("不存在"));
    // The number of messages is noted because finish may return before this failure is reported;
    // waiting for a greater number avoids reading the previous message.
    const auto said = messages.size();
    saveAll();
    waitUntil([&] { return messages.size() > said; });
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("所选保存文件夹不存在。"))) << messages.last().toStdString();
    // A save that could not begin must release the flag as well, or later saves would be blocked.
    EXPECT_FALSE(q.downloads()->downloading());
}

TEST_F(WorkbenchTest, SavesWithTheMarketplacesPresetAndNamesWhatCouldNotMeetIt) {
    const auto a = product(QStringLiteral("乙"));
    auto& p = open(a.id);
    uploadOriginals(p, 1);
    page.reset();
    // The platform is set here because the export presets offered depend on it.
    store(a.id, R"({"platform":"jd","creative_package":"TOP_CAROUSEL",
                   "output_counts":{"WHITE_BACKGROUND":1,"MAIN_VISUAL":1,"LIFESTYLE_SCENE":1}})");
    auto database = std::make_shared<LocalDatabase>(folder.filePath(QStringLiteral("records.sqlite")));
    // The database is opened before the repository uses it and before the page can record
    // anything.
    await(database->open());
    // Assigned ahead of open, which hands the pointer to the page.
    savedFiles = std::make_shared<SavedFilesRepository>(database);
    auto& q = open(a.id);
    ExportChoice* choice = q.downloads()->exportChoice();
    EXPECT_EQ(choice->place(), QStringLiteral("jd"));
    // Naming the marketplace alone changes nothing: pictures are saved as they are until a preset
    // is chosen.
    EXPECT_EQ(choice->chosenId(), kOriginalPresetId);
    choice->choose(QStringLiteral("jd-main"));
    q.generation()->generate();
    waitUntil([&] { return q.generation()->pendingGenerations().isEmpty(); }, 20000);
    const QList<StudioAsset> results = q.imageProject()->result_assets;
    ASSERT_EQ(results.size(), 3);
    // Sorted by name, so the first entry is the same on each run.
    const auto files = [](const QTemporaryDir& dir) { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); };

    // One picture: a JPEG of the marketplace's size under its cap, named for its format.
    QTemporaryDir single;
    dialogs->folder = single.path();
    q.downloads()->downloadAsset(results.first().id);
    finish(q);
    ASSERT_EQ(files(single).size(), 1);
    const QString written = single.filePath(files(single).first());
    EXPECT_TRUE(written.endsWith(QStringLiteral(".jpg"))) << written.toStdString();
    // The format is read from the content, so a file that was merely renamed to .jpg would fail
    // here.
    EXPECT_EQ(QImageReader(written).format(), QByteArray("jpeg"));
    EXPECT_EQ(QImageReader(written).size(), QSize(800, 800));
    EXPECT_LE(QFileInfo(written).size(), 1024 * 1024);
    // Recorded as the save was reported: what, for which product and marketplace, with which preset,
    // and the hash of exactly the bytes on disk.
    auto records = await(savedFiles->list({}));
    ASSERT_EQ(records.size(), 1);
    const SavedFileRecord& record = records.first();
    // The record keeps the path in the system's own form; it is turned back to slashes for the
    // comparison.
    EXPECT_EQ(QDir::fromNativeSeparators(record.path), written);
    EXPECT_EQ(record.productId, a.id);
    EXPECT_EQ(record.productName, QStringLiteral("乙"));
    EXPECT_EQ(record.platform, QStringLiteral("jd"));
    EXPECT_EQ(record.presetId, QStringLiteral("jd-main"));
    EXPECT_EQ(record.presetSummary, QStringLiteral("800 × 800 · JPEG · ≤ 1 MB"));
    EXPECT_EQ(record.pixelSize, QSize(800, 800));
    EXPECT_EQ(record.assetId, results.first().id);
    // A picture without a role is recorded under the general name 商品图.
    EXPECT_EQ(record.kind, results.first().creative_role.value_or(QStringLiteral("商品图")));
    QFile onDisk(written);
    ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
    const QByteArray writtenBytes = onDisk.readAll();
    // Size and hash are both compared with one reading of the file, so the record describes the
    // bytes that were written and not those downloaded.
    EXPECT_EQ(record.bytes, writtenBytes.size());
    EXPECT_EQ(record.sha256, QString::fromLatin1(QCryptographicHash::hash(writtenBytes, QCryptographicHash::Sha256).toHex()));

    // The choice belongs to 京东: another marketplace opens with its own.
    q.choices()->choosePlatform(QStringLiteral("amazon"));
    EXPECT_EQ(choice->chosenId(), kOriginalPresetId);
    q.choices()->choosePlatform(QStringLiteral("jd"));
    // Going back to jd restores its preset, so the choice was remembered for each marketplace and
    // not reset by the change.
    EXPECT_EQ(choice->chosenId(), QStringLiteral("jd-main"));

    // A picture the preset cannot be met for: said, and nothing written.
    addFault("files/" + results.first().id.toStdString() + ".png", "body:not a picture;times:1");
    QTemporaryDir refused;
    dialogs->folder = refused.path();
    q.downloads()->downloadAsset(results.first().id);
    finish(q);
    EXPECT_EQ(messages.last(), QStringLiteral("图片无法读取，未能按导出规格保存。"));
    // The picture is converted before a file is created, so a failure leaves neither an empty nor
    // a partial file.
    EXPECT_TRUE(files(refused).isEmpty());
    EXPECT_EQ(await(savedFiles->count({})), 1) << "a failed save records nothing";

    // A batch with one such picture: the others saved, that one named; progress shown on the way.
    QStringList progress;
    // The text is also cleared when the save ends; empty values are skipped so that the list holds
    // one entry for each step.
    QObject::connect(q.downloads(), &DownloadsState::progressChanged, [&] {
        if (!q.downloads()->progressText().isEmpty()) progress << q.downloads()->progressText();
    });
    addFault("files/" + results.at(1).id.toStdString() + ".png", "body:not a picture;times:1");
    QTemporaryDir batch;
    dialogs->folder = batch.path();
    q.downloads()->showBatchPicker();
    q.downloads()->confirmPicker();
    finish(q);
    EXPECT_EQ(messages.last(), QStringLiteral("已保存 2 张；1 张无法按“京东 主图”保存：%1。").arg(results.at(1).file_name));
    EXPECT_EQ(files(batch).size(), 2);
    // One record from the single save and two from this batch, 1 + 2 = 3; the picture that failed
    // adds none.
    EXPECT_EQ(await(savedFiles->count({})), 3);
    for (const QString& name : files(batch)) EXPECT_TRUE(name.endsWith(QStringLiteral(".jpg"))) << name.toStdString();
    // The picture that could not be converted is counted as a step too, so the numbers still run
    // from 1/3 to 3/3.
    ASSERT_EQ(progress.size(), 3);
    EXPECT_TRUE(progress.at(0).startsWith(QStringLiteral("正在保存 1/3："))) << progress.at(0).toStdString();
    EXPECT_TRUE(progress.at(2).startsWith(QStringLiteral("正在保存 3/3："))) << progress.at(2).toStdString();
    EXPECT_TRUE(q.downloads()->progressText().isEmpty());

    // Cancelled after the first picture: what was written stays, nothing more is.
    QTemporaryDir cancelled;
    dialogs->folder = cancelled.path();
    // Cancelling changes the progress itself, so without this flag the handler could call
    // cancelSaving again from within its own call.
    bool asked = false;
    QObject::connect(q.downloads(), &DownloadsState::progressChanged, [&] {
        if (!asked && q.downloads()->downloading() && !q.downloads()->progressText().isEmpty()) {
            asked = true;
            // Called as the first picture is announced. That one is still completed, and the stop
            // takes effect before the second: 1 saved of 3.
            q.downloads()->cancelSaving();
        }
    });
    q.downloads()->showBatchPicker();
    q.downloads()->confirmPicker();
    finish(q);
    EXPECT_EQ(messages.last(),
              QStringLiteral("已取消保存，已保存 1 张到“%1”。").arg(QDir::toNativeSeparators(cancelled.path())));
    EXPECT_EQ(files(cancelled).size(), 1);
    // The cancelling state ends with the save, so the next batch starts afresh.
    EXPECT_FALSE(q.downloads()->cancelling());
}

struct SummaryCase {
    const char* name;
    // In order: how many were saved, how many downloads failed, the names that could not meet the
    // preset, and whether the save was cancelled.
    BatchSaveTally tally;
    const char* expected;  // "%1" is the folder
};
// Shows the case name in test output in place of the raw bytes.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

// No page or service is needed, since the summary is computed from its arguments alone.
class BatchSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(BatchSummary, SaysWhatWasSavedAndNamesWhatWasNot) {
    const QString folder = QStringLiteral("/tmp/图");
    // The folder goes in with native separators, as the summary itself shows it. An expected text
    // without a place for it is left unchanged by arg.
    EXPECT_EQ(batchSaveSummary(GetParam().tally, QStringLiteral("京东 主图"), folder),
              QString::fromUtf8(GetParam().expected).arg(QDir::toNativeSeparators(folder)));
}

// With four unfit names the first three are listed and the rest become 等, while the count still
// says 4. The cancelled case names just the number saved and leaves its unfit picture out.
INSTANTIATE_TEST_SUITE_P(
    Workbench, BatchSummary,
    ::testing::Values(
        SummaryCase{"all_saved", {3, 0, {}, false}, "已保存 3 张算法生成商品图到“%1”。"},
        SummaryCase{"download_failures", {2, 1, {}, false}, "已保存 2 张，1 张下载失败，请重试。"},
        SummaryCase{"one_unfit", {2, 0, {QStringLiteral("甲.png")}, false}, "已保存 2 张；1 张无法按“京东 主图”保存：甲.png。"},
        SummaryCase{"many_unfit_and_a_failure",
                    {0, 1, {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png")}, false},
                    "已保存 0 张；4 张无法按“京东 主图”保存：a.png、b.png、c.png 等。另有 1 张下载失败，请重试。"},
        SummaryCase{"cancelled", {1, 0, {QStringLiteral("甲.png")}, true}, "已取消保存，已保存 1 张到“%1”。"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- dropped files ----

TEST_F(WorkbenchTest, DroppedPicturesUploadAndOtherFilesAreRefused) {
    const auto a = product(QStringLiteral("甲"));
    auto& p = open(a.id);
    const QString text = folder.filePath(QStringLiteral("说明.txt"));
    ASSERT_TRUE(writeBytes(text, "hello"));
    // Dropped files go through the same content check as picked ones, so the wording is the same.
    p.originals()->uploadDroppedFiles({QUrl::fromLocalFile(text)});
    waitUntil([&] { return !messages.isEmpty(); });
    EXPECT_TRUE(messages.last().contains(QStringLiteral("不是可识别的图片"))) << messages.last().toStdString();
    EXPECT_EQ(p.originals()->originalCount(), 0);
    p.originals()->uploadDroppedFiles({QUrl(QStringLiteral("https://example.com/a.png"))});
    // A web address is refused right in the call, so there is no wait before this check.
    EXPECT_EQ(messages.last(), QStringLiteral("只能拖入本机的图片文件（PNG、JPEG 或 WebP）。"));
    p.originals()->uploadDroppedFiles(
        {QUrl::fromLocalFile(picture(QStringLiteral("一.png"))), QUrl::fromLocalFile(picture(QStringLiteral("二.png")))});
    waitUntil([&] { return messages.last() == QStringLiteral("已上传 2 张商品原图。"); });
    EXPECT_EQ(p.originals()->originalCount(), 2);
    // Two places are left, 4 - 2 = 2, so three files are one too many.
    const QList<QUrl> three{QUrl::fromLocalFile(picture(QStringLiteral("三.png"))),
                            QUrl::fromLocalFile(picture(QStringLiteral("四.png"))),
                            QUrl::fromLocalFile(picture(QStringLiteral("五.png")))};
    p.originals()->uploadDroppedFiles(three);
    waitUntil([&] { return messages.last() == QStringLiteral("当前还可上传 2 张，请重新选择。"); });
    // As with the dialog, a drop that is too large is refused whole and nothing of it is uploaded.
    EXPECT_EQ(p.originals()->originalCount(), 2);
}

// ---- conditional polls ----

// The statuses the stand-in answered the workspace reads with, in order (counted on its threads).
struct WorkspaceReads {
    // Guards statuses, which the service's threads append to while the test's thread reads it.
    std::mutex lock;
    std::vector<int> statuses;
    [[nodiscard]] int count() {
        std::lock_guard guard(lock);
        return int(statuses.size());
    }
    // Returns a copy made under the lock, so the caller can go through it while further answers
    // arrive. A start beyond the end is cut to the size and gives an empty list.
    [[nodiscard]] std::vector<int> since(int first) {
        std::lock_guard guard(lock);
        return {statuses.begin() + std::min<std::size_t>(first, statuses.size()), statuses.end()};
    }
};

// Row and project changes the page tells its views about.
struct ViewNotices {
    // Build it once the page has settled: it watches the card models of the groups present now. A
    // group added later is counted as an inserted row, but its own cards are not watched.
    explicit ViewNotices(ProductImagesPageState& p) : project(&p, &ProductImagesPageState::imageProjectChanged) {
        watch(p.generation()->resultGroups());
        watch(p.originals()->referenceTiles());
        auto* groups = p.generation()->resultGroups();
        for (int i = 0; i < groups->rowCount(); ++i)
            watch(qobject_cast<QAbstractItemModel*>(groups->at(i).value(QStringLiteral("cards")).value<QObject*>()));
    }
    // Counts each signal once, whatever the number of rows it covers. For a quiet page the total
    // must stay 0.
    void watch(QAbstractItemModel* model) {
        // These two signals have the same signature and can share one list; the others take
        // different arguments and are connected one by one.
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            QObject::connect(model, signal, [this] { ++rows; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this] { ++rows; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++rows; });
    }
    QSignalSpy project;
    int rows = 0;
};

// The parameter says whether the service offers validators. The page must look the same to its
// views either way; what differs is the status of the answers.
class ConditionalPoll : public WorkbenchTest, public ::testing::WithParamInterface<bool> {
protected:
    // Adds to the base's options and must run before the service starts, since the callback is
    // part of them.
    void configure(local::Options& options) override {
        WorkbenchTest::configure(options);
        options.validators = GetParam();
        // The callback gets its own copy of the shared pointer and not this, so the record stays
        // alive for as long as the service may call it.
        options.onAnswered = [reads = reads](const std::string& method, const std::string& path, int status,
                                             std::size_t) {
            static const std::string prefix = "/api/product-images/products/";
            // Lets through just the read of one product's workspace. The prefix followed by an id
            // is counted; the same path with a further slash, such as one below the product, is
            // not, nor is another method.
            if (method != "GET" || path.rfind(prefix, 0) != 0 || path.find('/', prefix.size()) != std::string::npos)
                return;
            std::lock_guard guard(reads->lock);
            reads->statuses.push_back(status);
        };
    }
    // A product with one original and one result, its page polling every 50 ms.
    ProductImagesPageState& openFinished() {
        const auto made = product(QStringLiteral("冷萃茶"));
        productId = made.id;
        auto& p = open(made.id, std::chrono::milliseconds(50));
        uploadOriginals(p, 1);
        p.generation()->generate();
        waitUntil([&] { return p.generation()->pendingGenerations().isEmpty(); });
        // EXPECT and not ASSERT, because this function returns a reference and the ASSERT macros
        // need a void one.
        EXPECT_EQ(p.generation()->resultCount(), 1);
        return p;
    }
    void waitForReads(int more) {
        // Counts from the reads made so far, so earlier ones do not shorten the wait.
        const int target = reads->count() + more;
        waitUntil([&] { return reads->count() >= target; });
        // The last answer is applied before anything is read from the page.
        waitUntil([&] { return !pollInFlight(); });
    }
    bool pollInFlight() { return exchangesInFlight() > 0; }

    // Created with the fixture, so it exists by the time configure hands it to the callback.
    std::shared_ptr<WorkspaceReads> reads = std::make_shared<WorkspaceReads>();
    QString productId;
};

TEST_P(ConditionalPoll, QuietPollsKeepStateAndRowsAndChangesAreShown) {
    const bool validators = GetParam();
    auto& p = openFinished();
    // Lets the page read the finished state at least once before it is taken as the reference.
    waitForReads(2);
    const auto shown = p.imageProject();
    ASSERT_TRUE(shown.has_value());
    const QString resultId = shown->result_assets.first().id;
    ViewNotices notices(p);
    // Taken after the watchers are connected, so the reads examined below all fall within the
    // watched time.
    const int before = reads->count();
    waitForReads(4);
    // Without validators each answer is a full 200 with the same content, and the page has to
    // notice that nothing changed; with them the 304 says so.
    for (int status : reads->since(before)) EXPECT_EQ(status, validators ? 304 : 200);
    EXPECT_EQ(notices.project.count(), 0);
    EXPECT_EQ(notices.rows, 0) << "no row was told about";
    // Compares the whole workspace and not just its counts, so a change within an asset would show
    // as well.
    EXPECT_EQ(p.imageProject(), shown);
    EXPECT_EQ(p.generation()->resultCount(), 1);
    EXPECT_EQ(p.originals()->originalCount(), 1);

    // Changed elsewhere: the next answer is read whole and shown, then polls are quiet again.
    (void)await(repo->uploadOriginal(picture(QStringLiteral("侧面.png")), productId));
    waitUntil([&] { return p.originals()->originalCount() == 2; });
    // The result kept its id, so the full answer updated the workspace around it.
    EXPECT_EQ(p.imageProject()->result_assets.first().id, resultId);
    const int after = reads->count();
    waitForReads(3);
    const auto quiet = reads->since(after);
    // Just the last answer is checked: a read that began around the change may still be a full
    // one, but the page must have come back to quiet polls by the third.
    EXPECT_EQ(quiet.back(), validators ? 304 : 200);
    EXPECT_EQ(p.originals()->originalCount(), 2);
    EXPECT_TRUE(messages.filter(QStringLiteral("失败")).isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Runs the same test both ways and turns the flag into a readable name.
INSTANTIATE_TEST_SUITE_P(Workbench, ConditionalPoll, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithValidators" : "WithoutValidators"; });

// A suite of its own, so it can run with validators alone; the expected 304 cannot occur without
// them.
class ConditionalPollFailure : public ConditionalPoll {};

// A failed poll leaves the last validator as it was: the poll after it is answered 304.
TEST_P(ConditionalPollFailure, KeepsTheValidatorAndTheRows) {
    auto& p = openFinished();
    // At least one full answer must have been taken in before the failure, or there would be no
    // validator to keep.
    waitForReads(2);
    const auto shown = p.imageProject();
    ViewNotices notices(p);
    // Fails one workspace read; the polls after it are answered normally again.
    addFault("api/product-images/products/" + productId.toStdString(), "status:500;times:1");
    const int before = reads->count();
    waitForReads(3);
    const auto statuses = reads->since(before);
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses.front(), 500);
    // A validator forgotten at the failure would make the next read a full 200. The 304 shows that
    // the page still sent the old one.
    EXPECT_EQ(statuses.back(), 304);
    // The failure reaches neither the rows nor the workspace, so the views keep showing the last
    // good state.
    EXPECT_EQ(notices.rows, 0);
    EXPECT_EQ(notices.project.count(), 0);
    EXPECT_EQ(p.imageProject(), shown);
}

INSTANTIATE_TEST_SUITE_P(Workbench, ConditionalPollFailure, ::testing::Values(true));

}  // namespace
}  // namespace kestrova::testkit
