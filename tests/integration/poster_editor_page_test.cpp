// The poster workbench against the in-process stand-in.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/i18n/language.h"
#include "core/providers/service_providers.h"
#include "core/storage/local_database.h"
#include "features/export/data/saved_files.h"
#include "features/posters/presentation/poster_editor_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/page_harness.h"
#include "support/pictures.h"

namespace kestrova::testkit {
namespace {

// Runs the poster workbench state from its empty view through drafts, generated posters and poster
// copy to files on disk, and checks how the balance and the language affect it. The fixture adds a
// temporary SQLite database to the harness, and the page and the test share one saved-files
// repository over it, so a test can read back what a save recorded. Products and reference
// pictures are created through the service before open(), because the page takes its defaults from
// them. A poster costs 9 credits and poster copy 3, which the balance cases rely on.
class PosterPageTest : public PageHarness<PosterEditorPageState> {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp(), so the value is in place when
    // the harness sets itself up.
    PosterPageTest() { jobDuration = std::chrono::milliseconds(200); }
    void SetUp() override {
        // The order matters: the harness comes first, the folder must be valid before a path is
        // built in it, and the database is opened before a repository is put on top of it.
        PageHarness::SetUp();
        ASSERT_TRUE(folder.isValid());
        database = std::make_shared<LocalDatabase>(folder.filePath(QStringLiteral("records.sqlite")));
        await(database->open());
        savedFiles = std::make_shared<SavedFilesRepository>(database);
    }
    // The picture is named after its type, so an original and a cutout of the same product get
    // separate files in the shared folder. A second call with the same type writes to the same
    // path again.
    StudioAsset reference(const QString& productId, const QString& type = QStringLiteral("original")) {
        const QString path =
            pictureIn(folder, type + QStringLiteral(".png"), {80, 100}, QColor(0x17, 0x3f, 0x70));
        return await(repo->uploadMaterial(path, type, productId));
    }
    // Passing savedFiles in lets a test list the records through the same repository the page
    // writes to.
    PosterEditorPageState& open(std::optional<QString> productId = std::nullopt) {
        return adopt(std::make_unique<PosterEditorPageState>(repo, controller, dialogs, clock, std::move(productId),
                                                             nullptr, savedFiles));
    }
    QTemporaryDir folder;
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<SavedFilesRepository> savedFiles;
};

TEST_F(PosterPageTest, NoProductsShowsItsEmptyState) {
    auto& p = open();
    EXPECT_EQ(p.viewState(), PosterEditorPageState::ViewState::NO_PRODUCTS);
}

TEST_F(PosterPageTest, OpensWithDefaultsAndAnUnknownRouteOpensTheFirst) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    const auto asset = reference(a.id);
    // No product has this id, so the page falls back to the first one, which here is the single
    // product a.
    auto& p = open(QStringLiteral("nobody"));
    EXPECT_EQ(p.viewState(), PosterEditorPageState::ViewState::READY);
    EXPECT_EQ(p.selectedProductId(), a.id);
    EXPECT_EQ(p.copy().title, QStringLiteral("冷萃咖啡"));
    EXPECT_EQ(p.copy().sellingPoint, QStringLiteral("冷萃、低糖"));
    EXPECT_EQ(p.visualDirection(), QStringLiteral("random"));
    ASSERT_TRUE(p.selectedAsset());
    EXPECT_EQ(p.selectedAsset()->id, asset.id);
    // The harness grants 200 credits unless a test sets another grant, and nothing has been spent
    // yet.
    EXPECT_EQ(p.generateButtonText(), QStringLiteral("算法生成 · 9 点（余 200）"));
    EXPECT_TRUE(p.canGenerate());
    // There is no poster to download until one has been generated.
    EXPECT_FALSE(p.canDownload());
}

TEST_F(PosterPageTest, SavingTwiceCreatesOnceThenUpdatesAndReopeningRestores) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    reference(a.id, QStringLiteral("original"));
    const auto cutout = reference(a.id, QStringLiteral("cutout"));
    auto& p = open(a.id);
    EXPECT_EQ(p.selectedAsset()->id, cutout.id);  // a cutout is preferred
    // The padding is deliberate: the draft's schema must hold the trimmed title, and so must the
    // reopened page.
    p.setTitle(QStringLiteral("  夏日冷萃  "));
    p.chooseVisualDirection(QStringLiteral("lifestyle"));
    const auto first = await(p.storeDraft(true));
    ASSERT_TRUE(first);
    EXPECT_EQ(messages.last(), QStringLiteral("海报草稿已保存。"));
    EXPECT_EQ(first->canvas_schema.at("title"), "夏日冷萃");
    p.setCta(QStringLiteral("马上尝鲜"));
    const auto second = await(p.storeDraft(true));
    ASSERT_TRUE(second);
    // The same id means the second save updated the draft of the first. The listing below confirms
    // it from the service's side, where a second create would give 2.
    EXPECT_EQ(second->id, first->id);
    EXPECT_EQ(await(repo->listPosterDrafts(a.id)).size(), 1);

    // Destroys the first page, so what q shows has to come from the stored draft. The reference p
    // is dangling from here on and must not be used.
    page.reset();
    auto& q = open(a.id);
    ASSERT_TRUE(q.draft());
    EXPECT_EQ(q.copy().title, QStringLiteral("夏日冷萃"));
    EXPECT_EQ(q.copy().cta, QStringLiteral("马上尝鲜"));
    EXPECT_EQ(q.visualDirection(), QStringLiteral("lifestyle"));
    EXPECT_EQ(q.selectedAsset()->id, cutout.id);
}

TEST_F(PosterPageTest, GeneratesAPosterAndARepeatedPressIsDeduplicated) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    reference(a.id);
    auto& p = open(a.id);
    await(p.makeAiPoster());
    EXPECT_EQ(messages.last(), QStringLiteral("算法生成海报已完成，已消耗 9 点服务额度。"));
    ASSERT_TRUE(p.selectedPosterAsset());
    EXPECT_EQ(p.posterCount(), 1);
    // 200 - 9 = 191.
    EXPECT_EQ(p.generateButtonText(), QStringLiteral("算法生成 · 9 点（余 191）"));
    EXPECT_FALSE(p.generatingAi());
    // The clock stands still, so the second press carries the same key.
    await(p.makeAiPoster());
    EXPECT_EQ(messages.last(), QStringLiteral("已展示此前生成的算法海报。"));
    // The balance is still 191: a repeated request shows the earlier poster and is not charged
    // again.
    EXPECT_EQ(p.generateButtonText(), QStringLiteral("算法生成 · 9 点（余 191）"));

    // Saving it: the suggested name, the extension added, and a cancel that does nothing.
    QTemporaryDir target;
    // The path has no extension, so the file is expected as 海报.png.
    dialogs->savePath = target.filePath(QStringLiteral("海报"));
    await(p.savePosterToDisk());
    EXPECT_EQ(messages.last(), QStringLiteral("算法生成海报已保存。"));
    EXPECT_EQ(dialogs->lastSuggestedName, QStringLiteral("冷萃咖啡-算法生成.png"));
    EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("海报.png"))));
    // An upper-case extension counts as the right one. The save goes to this very path and not to
    // 旧.PNG.png.
    dialogs->savePath = target.filePath(QStringLiteral("旧.PNG"));
    {
        // The inner block closes the file before the page writes to the same path. An open handle
        // could block the replacement on Windows.
        QFile old(*dialogs->savePath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    await(p.savePosterToDisk());
    QFile replaced(target.filePath(QStringLiteral("旧.PNG")));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    // These are the first bytes of the PNG signature, so the old text is gone and not merely
    // followed by the image.
    EXPECT_TRUE(replaced.readAll().startsWith("\x89PNG"));

    // With the 亚马逊 preset: a 2000 × 2000 JPEG under 10 MB, named for its format.
    p.exportChoice()->choose(QStringLiteral("amazon-main"));
    dialogs->savePath = target.filePath(QStringLiteral("亚马逊"));
    await(p.savePosterToDisk());
    EXPECT_EQ(messages.last(), QStringLiteral("算法生成海报已保存。"));
    EXPECT_EQ(dialogs->lastSuggestedName, QStringLiteral("冷萃咖啡-算法生成.jpg"));
    const QString amazon = target.filePath(QStringLiteral("亚马逊.jpg"));
    EXPECT_EQ(QImageReader(amazon).format(), QByteArray("jpeg"));
    EXPECT_EQ(QImageReader(amazon).size(), QSize(2000, 2000));
    EXPECT_LE(QFileInfo(amazon).size(), 10 * 1024 * 1024);
    const auto records = await(savedFiles->list({}));
    // The three are 海报.png, 旧.PNG and 亚马逊.jpg. The list starts with the newest, which is why
    // first() is the JPEG.
    ASSERT_EQ(records.size(), 3) << "every save is recorded, the one over an old file too";
    // The stored path may use the platform's separators, while QTemporaryDir gives forward
    // slashes, so both sides are brought to one form.
    EXPECT_EQ(QDir::fromNativeSeparators(records.first().path), amazon);
    EXPECT_EQ(records.first().kind, QStringLiteral("海报"));
    EXPECT_EQ(records.first().productName, QStringLiteral("冷萃咖啡"));
    EXPECT_EQ(records.first().presetId, QStringLiteral("amazon-main"));
    EXPECT_EQ(records.first().pixelSize, QSize(2000, 2000));
    messages.clear();
    dialogs->savePath.reset();
    await(p.savePosterToDisk());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PosterPageTest, PosterCopyFillsTheTextsAndNeedsThreePoints) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    // The product has no reference picture. Writing copy works without one, while making a poster
    // does not.
    auto& p = open(a.id);
    await(p.makePosterCopy());
    EXPECT_EQ(messages.last(), QStringLiteral("算法生成海报文案已填入右侧内容。"));
    ASSERT_FALSE(p.contents().isEmpty());
    EXPECT_EQ(p.selectedContentId(), p.contents().first().id);
    // The title is optional in the content and is trimmed on its way into the field, so the
    // expected value is built the same way.
    EXPECT_EQ(p.copy().title, p.contents().first().title.value_or(QString()).trimmed());
    await(p.makeAiPoster());  // no reference image
    EXPECT_EQ(messages.last(), QStringLiteral("请选择海报类型和一张商品图后再生成。"));
}

// The grant is the balance the account starts with, and canGenerate says whether it covers the 9
// credits of a poster.
struct BalanceCase {
    const char* name;
    int grant;
    bool canGenerate;
};
inline void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }
class PosterBalance : public PosterPageTest, public ::testing::WithParamInterface<BalanceCase> {
protected:
    // The grant has to be known before SetUp() prepares the account, so it is taken from the
    // parameter in the constructor, where GoogleTest already allows GetParam().
    PosterBalance() { grant = GetParam().grant; }
};

TEST_P(PosterBalance, GatesBothPaidActions) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    reference(a.id);
    auto& p = open(a.id);
    EXPECT_EQ(p.canGenerate(), GetParam().canGenerate);
    EXPECT_EQ(p.generateButtonText(), QStringLiteral("算法生成 · 9 点（余 %1）").arg(GetParam().grant));
    // Calls the action directly even though canGenerate() is false, so the refusal is checked in
    // the action itself and not just in the button's state.
    if (!GetParam().canGenerate) {
        await(p.makeAiPoster());
        EXPECT_EQ(messages.last(), QStringLiteral("服务额度不足，生成一张海报需要 9 点。"));
    }
    // Of the three cases only the balance of 2 gets here. With 8 credits a poster is refused, but
    // poster copy at 3 would still be affordable.
    if (GetParam().grant < 3) {
        await(p.makePosterCopy());
        EXPECT_EQ(messages.last(), QStringLiteral("服务额度不足，生成海报文案需要 3 点。"));
        EXPECT_TRUE(p.contents().isEmpty());
    }
    // A refused press costs nothing, and the case with 9 credits never presses, so each case ends
    // with the balance it started with.
    EXPECT_EQ(controller->quotaRemaining(), GetParam().grant);
}

// 9 is exactly the price of a poster and must be enough, 8 is one short, and 2 is below the price
// of poster copy as well.
INSTANTIATE_TEST_SUITE_P(Poster, PosterBalance,
                         ::testing::Values(BalanceCase{"Nine", 9, true}, BalanceCase{"Eight", 8, false},
                                           BalanceCase{"Two", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A safe name is trimmed, has each character that Windows forbids in file names replaced by a
// dash, and gets an underscore in front of a reserved device name such as con. A target path gets
// the extension added unless it already ends in it, whatever the case. A different extension is
// kept and followed by the right one, so 海报.jpg becomes 海报.jpg.png.
TEST(PosterNames, SafeNamesAndTargetPaths) {
    EXPECT_EQ(posterSafeName(QStringLiteral(" 冷萃/咖啡:礼盒 ")), QStringLiteral("冷萃-咖啡-礼盒"));
    EXPECT_EQ(posterSafeName(QStringLiteral("a\\b*c?d\"e<f>g|h")), QStringLiteral("a-b-c-d-e-f-g-h"));
    EXPECT_EQ(posterSafeName(QStringLiteral("con")), QStringLiteral("_con"));
    EXPECT_EQ(posterTargetPath(QStringLiteral("/x/海报"), QStringLiteral("png")), QStringLiteral("/x/海报.png"));
    EXPECT_EQ(posterTargetPath(QStringLiteral("/x/海报.PNG"), QStringLiteral("png")), QStringLiteral("/x/海报.PNG"));
    EXPECT_EQ(posterTargetPath(QStringLiteral("/x/海报.jpg"), QStringLiteral("png")), QStringLiteral("/x/海报.jpg.png"));
}

// Switching the language relabels the open page in place; what the service gets and what a save
// records stay as they are.
TEST_F(PosterPageTest, InEnglishTheLabelsChangeAndTheValuesSentDoNot) {
    const auto a = product(QStringLiteral("冷萃咖啡"));
    reference(a.id);
    auto& p = open(a.id);
    // The language is the process's: the next test starts in Chinese even when this one fails.
    const struct SpeaksChineseAfter {
        // Runs on each way out of the test body, including the early return of a failed ASSERT.
        ~SpeaksChineseAfter() { Language::instance().apply(Language::Choice::chinese); }
    } restore;
    // Fetched before the switch and used after it, which proves that the same model is relabelled
    // and not replaced by a new one.
    KeyedListModel* directions = p.visualDirectionOptions();
    const int count = directions->rowCount();
    Language::instance().apply(Language::Choice::english);
    EXPECT_EQ(directions->rowCount(), count);
    // The key stays the same in both languages. It is the part that goes into the canvas schema,
    // as the check with minimal shows further down.
    EXPECT_EQ(directions->at(0).value(QStringLiteral("key")).toString(), QStringLiteral("random"));
    EXPECT_EQ(directions->at(0).value(QStringLiteral("label")).toString(),
              QStringLiteral("Random · composed by our own algorithm"));
    const QString description = p.templateTiles()->at(0).value(QStringLiteral("description")).toString();
    EXPECT_FALSE(description.isEmpty());
    // Looks for any Chinese character left over, so the wording of the description can change
    // without breaking this test.
    EXPECT_FALSE(description.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << description.toStdString();
    EXPECT_EQ(p.generateButtonText(), QStringLiteral("Generate · 9 credits (200 left)"));
    p.chooseVisualDirection(QStringLiteral("minimal"));
    EXPECT_EQ(p.canvasSchema().value("visual_direction", std::string()), "minimal");

    await(p.makeAiPoster());
    QTemporaryDir target;
    dialogs->savePath = target.filePath(QStringLiteral("poster"));
    await(p.savePosterToDisk());
    // The product's name is the user's data and stays as typed, while the suffix after it follows
    // the language.
    EXPECT_EQ(dialogs->lastSuggestedName, QStringLiteral("冷萃咖啡-generated.png"));
    const auto records = await(savedFiles->list({}));
    ASSERT_EQ(records.size(), 1);
    // The kind and the preset texts are recorded in Chinese although the page is in English, so
    // records made under either language agree.
    EXPECT_EQ(records.first().kind, QStringLiteral("海报"));
    EXPECT_EQ(records.first().presetName, QStringLiteral("原图"));
    EXPECT_EQ(records.first().presetSummary, QStringLiteral("原始文件"));
    // Switches back on the same model, so relabelling is checked in both directions.
    Language::instance().apply(Language::Choice::chinese);
    EXPECT_EQ(directions->at(0).value(QStringLiteral("label")).toString(), QStringLiteral("随机 · 由自研算法自主构图"));
}

}  // namespace
}  // namespace kestrova::testkit
