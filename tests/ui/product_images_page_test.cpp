// The workbench clicked through as a person does, offscreen, against the stand-in.
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <map>
#include <mutex>

#include "core/providers/service_providers.h"
#include "features/product_images/presentation/downloads_state.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "features/product_images/presentation/product_images_pages.h"
#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "data/repository/studio_repository.h"
#include "support/pictures.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

// Runs the program from ProgramTest with its file dialogs replaced by a fake. A test first sets
// `dialogs->images` or `dialogs->folder`, then clicks, and the page gets those paths as if a
// person had picked them. After `signInThroughScreen()` and the click on `nav:/product-images`,
// tests wait for `state()` to exist and stop loading before they touch the page.
class WorkbenchScreenTest : public ProgramTest {
protected:
    // Long enough for a test to catch the generate button in its busy state, short enough to end
    // well inside the 20 second wait.
    void configure(local::Options& options) override { options.jobDuration = std::chrono::milliseconds(600); }
    void SetUp() override {
        // The base has to run first: the override below needs `started.container`.
        ProgramTest::SetUp();
        dialogs = std::make_shared<FakeFileDialogs>();
        started.container->override(fileDialogsProvider, std::shared_ptr<FileDialogs>(dialogs));
    }
    QString picture(const QString& name) {
        return pictureIn(folder, name, {64, 80}, QColor(0xf5, 0x9e, 0x0b));
    }
    // Looked up afresh on every call, because the router's page state changes with the page. The
    // cast gives null while another page is open, so waits begin with `state() &&`.
    ProductImagesPageState* state() const { return qobject_cast<ProductImagesPageState*>(router().pageState()); }
    // An item that does not exist counts as not visible, so waiting for `!visible(...)` ends
    // whether a dialog is hidden or destroyed. It says nothing about scrolling: an item outside
    // the scrolled area can still be visible here.
    bool visible(const QString& name) const {
        QQuickItem* found = find(started.window->contentItem(), name);
        return found && found->isVisible();
    }

    QTemporaryDir folder;
    // Shared with the container's override, so a test can change the answers between one click and
    // the next.
    std::shared_ptr<FakeFileDialogs> dialogs;
};

// One run through the whole workbench: upload, choose, generate, preview, save, delete. The steps
// build on each other; the single generated result is the one previewed, exported and finally
// removed.
TEST_F(WorkbenchScreenTest, UploadChooseAndGenerate) {
    LogCapture log;
    signInThroughScreen();
    auto repo = started.container->read(studioRepositoryProvider);
    const StudioProject product = createProduct();

    click("nav:/product-images");
    waitForPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    // The product was never clicked: the page selects it by itself when it opens.
    EXPECT_EQ(state()->selectedProductId(), product.id);
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("先选择商品，再上传至少一张商品原图。")));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("生成 1 张 · 9 点 · 约 1–2 分钟")));

    dialogs->images = QStringList{picture(QStringLiteral("正面.png")), picture(QStringLiteral("侧面.png"))};
    click("uploadOriginals");
    // Both conditions matter: the count alone could reach 2 while the page is still busy with the
    // upload, and the next clicks expect an idle page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->originals()->originalCount() == 2 && !state()->busy(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(QStringLiteral("referenceTile:角度 1")); }, 3000));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("上传商品图（2/4）")));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("暂无算法生成结果。选择场景并生成后，图片会显示在这里。")));

    click("platformChip:xiaohongshu");
    EXPECT_EQ(state()->choices()->platform(), QStringLiteral("xiaohongshu"));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("自然生活方式与真实分享感")));
    click("ratioChip:1:1");
    EXPECT_EQ(state()->choices()->aspectRatio(), QStringLiteral("1:1"));

    click("generateButton");
    // Busy has to be seen first. Waiting only for "not busy" could succeed at once, before the job
    // has begun, and the result count would then be read too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->generation()->buttonBusy(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->generation()->buttonBusy(); }, 20000));
    ASSERT_EQ(state()->generation()->resultCount(), 1);
    // The card, its preview button and its delete button all carry this id in their object names,
    // so it is kept for the clicks below.
    const QString resultId = state()->imageProject()->result_assets.first().id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(QStringLiteral("resultCard:") + resultId); }, 3000));

    // The large preview opens from the card and closes with Escape.
    click(("previewResult:" + resultId.toStdString()).c_str());
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(QStringLiteral("previewViewer")); }, 3000));
    QTest::keyClick(started.window.get(), Qt::Key_Plus);
    QTest::keyClick(started.window.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visible(QStringLiteral("previewViewer")); }, 3000));

    // The batch picker starts with everything chosen; unticking the only row disables saving.
    click("batchDownload");
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(QStringLiteral("pickerConfirm")); }, 3000));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("已选 1/1 张。确认后选择本地保存位置。")));
    QTest::qWait(200);  // the dialog settles in place
    click("pickerTick:0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->downloads()->pickerSelectedCount() == 0; }, 2000));
    // The count comes from the state and the button from the screen, so this checks that the drawn
    // button follows the state.
    EXPECT_FALSE(item("pickerConfirm")->isEnabled());
    click("pickerCancel");
    // Gives the cancelled picker time to go, so that the next wait for `pickerConfirm` is about
    // the reopened one.
    QTest::qWait(100);

    // Saved with a preset chosen by keyboard in the picker: 原图 → 淘宝/天猫 主图 → 京东 主图.
    QTemporaryDir saved;
    // Set before the picker is confirmed, since the fake dialog answers with this folder.
    dialogs->folder = saved.path();
    click("batchDownload");
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(QStringLiteral("pickerConfirm")); }, 3000));
    QTest::qWait(200);
    // Key events are sent to the window, which passes them to the item with active focus. Without
    // this line the two Down presses would not be sure to reach the preset list.
    item("pickerPreset")->forceActiveFocus();
    QTest::keyClick(started.window.get(), Qt::Key_Down);
    QTest::keyClick(started.window.get(), Qt::Key_Down);
    EXPECT_EQ(state()->downloads()->exportChoice()->chosenId(), QStringLiteral("jd-main"));
    click("pickerConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(saved.path()).entryList(QDir::Files).size() == 1; }, 10000));
    // The file can appear in the folder before the download has finished, so its name and size are
    // read only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->downloads()->downloading(); }, 5000));
    const QString file = QDir(saved.path()).entryList(QDir::Files).first();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".jpg"))) << file.toStdString();
    // The reader takes the size from the file itself, so this shows that the preset was applied to
    // the saved picture and not just selected in the picker.
    EXPECT_EQ(QImageReader(saved.filePath(file)).size(), QSize(800, 800));

    // The delete button asks before anything is removed.
    click(("deleteResult:" + resultId.toStdString()).c_str());
    // Section 0 to -2 drops the last dot and what follows: "a.b.png" becomes "a.b". A name without
    // a dot would give an empty text.
    const QString question = QStringLiteral("确认删除 %1 吗？").arg(state()->imageProject()->result_assets.first().file_name.section(QLatin1Char('.'), 0, -2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(started.window->contentItem(), question); }, 3000)) << question.toStdString();
    click("confirmCancel");
    QTest::qWait(100);
    // Cancelling must leave the result in place; the same button is then used again and accepted.
    EXPECT_EQ(state()->generation()->resultCount(), 1);
    click(("deleteResult:" + resultId.toStdString()).c_str());
    click("confirmAccept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->generation()->resultCount() == 0; }, 5000));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("暂无算法生成结果。选择场景并生成后，图片会显示在这里。")));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// A fourth image material is refused with its message, and its box is drawn unticked as the
// library holds it; after unticking another, the same box takes the tick.
TEST_F(WorkbenchScreenTest, ARefusedFourthImageTickLeavesItsBoxUnticked) {
    LogCapture log;
    signInThroughScreen();
    auto repo = started.container->read(studioRepositoryProvider);
    const StudioProject product = createProduct();
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        // Uploaded through the repository one after another, before the page is opened. `ids`
        // keeps that order, so index i below means the same material in `tick` and `ticked`.
        ids << await(repo->uploadMaterial(picture(QStringLiteral("素材%1.png").arg(i)),
                                          QStringLiteral("creative_material"), product.id))
                   .id;
    }
    click("nav:/product-images");
    waitForPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    QStringList said;
    // Connected only now because `state()` is null until the page is open. Messages shown while it
    // was loading are therefore not in `said`.
    QObject::connect(state(), &PageState::messageShown, [&](const QString& text) { said << text; });
    const auto tick = [&](int i) { return (QStringLiteral("imageTick:") + ids.at(i)).toStdString(); };
    // Reads the drawn box and not the stored selection. The two can disagree after a refused
    // click, and that is what this test looks for.
    const auto ticked = [&](int i) { return item(tick(i).c_str())->property("checked").toBool(); };

    for (int i = 0; i < 3; ++i) click(tick(i).c_str());
    // The three ticks must have been taken before the fourth click, or that click might not be the
    // one over the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->choices()->selectedVisualMaterialIds().size() == 3; }, 3000));
    click(tick(3).c_str());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 3000));
    // Comparing the whole list checks the wording and also that the message came just once.
    EXPECT_EQ(said, QStringList{QStringLiteral("每次最多选择 3 张图片素材。")});
    EXPECT_EQ(state()->choices()->selectedVisualMaterialIds().size(), 3);
    EXPECT_FALSE(ticked(3)) << "the refused box is drawn ticked";
    EXPECT_TRUE(ticked(0));

    // Unticking the first frees a place: the selection goes from 3 to 2, and the next click brings
    // it back to 3 with the fourth material in it.
    click(tick(0).c_str());
    click(tick(3).c_str());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state()->choices()->selectedVisualMaterialIds().contains(ids.at(3)); }, 3000));
    EXPECT_TRUE(ticked(3));
    EXPECT_FALSE(ticked(0));
    // Still the one message from the refusal; the accepted tick added none.
    EXPECT_EQ(said.size(), 1);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// The two layouts meet at a page width of 1180.
TEST_F(WorkbenchScreenTest, LayoutChangesAtTheThreshold) {
    LogCapture log;
    signInThroughScreen();
    click("nav:/product-images");
    waitForPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    QQuickItem* pageItem = item("productImagesPage");
    QQuickItem* results = item("resultsPanel");
    ASSERT_TRUE(pageItem && results);
    for (const int wanted : {1179, 1180}) {
        // The page is narrower than the window, so the window is changed by the page's missing
        // width and not set to the wanted one. On the second pass the page is at 1179 and the
        // window grows by 1.
        const int delta = wanted - int(pageItem->width());
        started.window->resize(started.window->width() + delta, 900);
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(pageItem->width()) == wanted; }, 3000)) << pageItem->width();
        // The threshold belongs to the wide layout: 1179 gives cards of 220, 1180 gives cards of
        // 260.
        EXPECT_EQ(pageItem->property("wide").toBool(), wanted >= 1180);
        EXPECT_EQ(results->property("cardWidth").toInt(), wanted >= 1180 ? 260 : 220);
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Compares the two layouts by position alone: stacked at a window width of 1000, side by side at
// 1600.
TEST_F(WorkbenchScreenTest, NarrowWindowStacksTheChooserAboveTheButtons) {
    LogCapture log;
    signInThroughScreen();
    started.window->resize(1000, 800);
    click("nav:/product-images");
    waitForPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    QTest::qWait(50);
    QQuickItem* chooser = item("productChooser");
    QQuickItem* upload = item("uploadOriginals");
    ASSERT_TRUE(chooser && upload);
    // Both points are mapped to the scene because the items may have different parents. The
    // button's top must not lie above the chooser's bottom, give or take a pixel: with the bottom
    // at 300, a top of 299.5 passes and 299 does not.
    EXPECT_GT(upload->mapToScene({0, 0}).y(), chooser->mapToScene({0, chooser->height()}).y() - 1);
    started.window->resize(1600, 900);
    QTest::qWait(80);
    // Side by side, the two are lined up by their bottom edges, with less than 2 pixels between
    // them.
    EXPECT_LT(std::abs(upload->mapToScene({0, upload->height()}).y() - chooser->mapToScene({0, chooser->height()}).y()), 2);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// At the window's first size the workbench is taller than the window. The first steps (choose a
// product, upload, generate) stay on screen all the same, on the scroller's bottom edge, with the
// white background mode on or off; scrolled to the end, they are back in their place above the
// results.
TEST_F(WorkbenchScreenTest, FirstStepsStayInViewAtTheDefaultSize) {
    LogCapture log;
    signInThroughScreen();
    createProduct();
    started.window->resize(1480, 940);
    click("nav:/product-images");
    waitForPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    QQuickItem* scroller = item("pageScroller");
    QQuickItem* pageItem = item("productImagesPage");
    ASSERT_TRUE(scroller && pageItem);
    // Positions are relative to the scroller, so they include the current scroll offset. A missing
    // item gives an empty rectangle, which `inView` rejects.
    auto box = [&](const char* name) {
        QQuickItem* found = item(name);
        return found ? found->mapRectToItem(scroller, QRectF(0, 0, found->width(), found->height())) : QRectF();
    };
    // The whole item has to fit, not just part of it: in a scroller 800 high, a button from 760 to
    // 800 passes and one ending at 801 fails. Visibility is asked separately, since a hidden item
    // still has a position and size.
    auto inView = [&](const char* name) {
        const QRectF at = box(name);
        return visible(QString::fromLatin1(name)) && !at.isEmpty() && at.top() >= 0 && at.bottom() <= scroller->height();
    };
    const char* firstSteps[] = {"productChooser", "uploadOriginals", "generateButton"};

    // The order matters: the white background is switched on in the second pass and stays on for
    // the upload check after the loop.
    for (const bool whiteBackground : {false, true}) {
        SCOPED_TRACE(whiteBackground ? "white background" : "scene template");
        if (whiteBackground) {
            click("templateChip:white");
            ASSERT_TRUE(QTest::qWaitFor([&] { return state()->choices()->whiteBackgroundMode() && !state()->busy(); }, 10000));
        }
        scroller->setProperty("contentY", 0.0);
        QTest::qWait(50);
        // Without this the test could pass for the wrong reason: on a page that fits the scroller,
        // the steps would be in view with no pinning at all.
        ASSERT_GT(pageItem->height(), scroller->height());
        for (const char* name : firstSteps) EXPECT_TRUE(inView(name)) << name << " at " << box(name).y();

        // The furthest scroll offset: content 1300 high in a scroller of 800 ends at 500.
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        scroller->setProperty("contentY", end);
        QTest::qWait(50);
        for (const char* name : firstSteps) EXPECT_TRUE(inView(name)) << name << " at " << box(name).y();
        // At the end of the page the row must no longer lie over the results.
        EXPECT_LE(box("generateButton").bottom(), box("resultsPanel").top());
    }

    // Upload works from the pinned row.
    scroller->setProperty("contentY", 0.0);
    QTest::qWait(50);
    dialogs->images = QStringList{picture(QStringLiteral("正面.png"))};
    // The click goes to a point in the window and not to a named item, so it reaches whatever lies
    // on top there. If other content covered the pinned row, the upload would not start.
    const QPointF upload = box("uploadOriginals").center();
    QTest::mouseClick(started.window.get(), Qt::LeftButton, {}, scroller->mapToScene(upload).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->originals()->originalCount() == 1; }, 10000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// What the stand-in served, counted on its threads: stored pictures by address, and workspace reads.
struct Served {
    // Held for every access to the two counts, which the service's threads write while the test
    // reads.
    std::mutex lock;
    // Keyed by path, so a picture's full and thumbnail versions are counted apart.
    std::map<std::string, int> pictures;
    int workspaceReads = 0;
};

// Adds two things to the workbench fixture: a count of what the service answered, and a fast poll,
// so that many polls fit in a short test.
class WorkbenchPictures : public WorkbenchScreenTest {
protected:
    void configure(local::Options& options) override {
        // Keeps the short job duration set by the parent fixture.
        WorkbenchScreenTest::configure(options);
        // The callback holds its own reference to the counts, so they stay alive as long as it can
        // be called, even after the fixture is gone. The status and size are ignored, so failed
        // answers count as well.
        options.onAnswered = [served = served](const std::string& method, const std::string& path, int, std::size_t) {
            std::lock_guard guard(served->lock);
            // `rfind` with position 0 tests for a prefix. Pictures count under any method,
            // workspace reads only for GET.
            if (path.rfind("/files/", 0) == 0) ++served->pictures[path];
            else if (method == "GET" && path.rfind("/api/product-images/products/", 0) == 0) ++served->workspaceReads;
        };
    }
    void SetUp() override {
        WorkbenchScreenTest::SetUp();
        // The workbench polls every 100 ms here; TearDown puts the program's own page back.
        registerPage(QString(routes::productImages), QStringLiteral("qrc:/Kestrova/ProductImages/ProductImagesPage.qml"),
                     [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
                         // Starts from the program's own dependencies, so the poll period is the
                         // only difference from the real page.
                         auto deps = workbenchDependencies(c, location);
                         deps.pollPeriod = std::chrono::milliseconds(100);
                         return new ProductImagesPageState(std::move(deps));
                     });
    }
    void TearDown() override {
        WorkbenchScreenTest::TearDown();
        // The page registration is not tied to this test's program, so without this the fast poll
        // could carry over to later tests in the same process.
        registerProductImagesPages();
    }
    // Requests for any of the asset's pictures (full or thumbnail).
    int fetchesOf(const StudioAsset& asset) {
        // Adds up both addresses, so a result of 1 also shows that only one of the two versions
        // was fetched. Only the URL's path is looked up, because the counts are stored without a
        // host. An address the asset lacks, or one not yet requested, adds nothing.
        std::lock_guard guard(served->lock);
        int n = 0;
        for (const auto& address : {asset.public_url, asset.thumbnail_url}) {
            if (!address) continue;
            const auto found = served->pictures.find(QUrl(*address).path().toStdString());
            if (found != served->pictures.end()) n += found->second;
        }
        return n;
    }
    int workspaceReads() {
        std::lock_guard guard(served->lock);
        return served->workspaceReads;
    }

    // Created with the fixture itself, so it is already there when `configure` copies it into the
    // callback.
    std::shared_ptr<Served> served = std::make_shared<Served>();
};

// A finished job's pictures: each shown from one address, fetched once, and never again however
// many polls follow.
TEST_F(WorkbenchPictures, EachResultPictureIsFetchedOnceAcrossPolls) {
    // The workspace, original and job are made through the repository, so the page opens on work
    // already under way and has to pick up the results by loading or polling.
    signInThroughScreen();
    auto repo = started.container->read(studioRepositoryProvider);
    const StudioProject product = createProduct();
    ImageProjectInput workspace;
    workspace.productId = product.id;
    workspace.aspectRatio = QStringLiteral("3:4");
    workspace.generationMode = QStringLiteral("AI_FUSION");
    workspace.outputCount = 4;
    (void)await(repo->createImageProject(workspace));
    (void)await(repo->uploadOriginal(picture(QStringLiteral("正面.png")), product.id));
    ImageGenerationInput job;
    job.productId = product.id;
    job.aspectRatio = QStringLiteral("3:4");
    job.generationMode = QStringLiteral("AI_FUSION");
    job.outputCount = 4;
    // The two kinds add up to the `outputCount` of 4, which is also the number of results awaited
    // below.
    job.outputCounts = {{QStringLiteral("MAIN_VISUAL"), 2}, {QStringLiteral("LIFESTYLE_SCENE"), 2}};
    job.idempotencyKey = QStringLiteral("image-pictures-once");
    (void)await(repo->generateImages(job));

    click("nav:/product-images");
    waitForPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading() && state()->generation()->resultCount() == 4; }, 10000));
    // A copy, so later polls that replace the project cannot change the list being checked.
    const QList<StudioAsset> results = state()->imageProject()->result_assets;
    ASSERT_EQ(results.size(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(results.begin(), results.end(), [&](const StudioAsset& a) { return fetchesOf(a) > 0; });
    }, 10000));
    // Taken once every result has been fetched at least once. Five further reads, about half a
    // second at 100 ms, prove that polls really followed, which a plain pause would not.
    const int reads = workspaceReads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceReads() >= reads + 5; }, 10000));
    QTest::qWait(50);  // the last answer applied and drawn

    for (const StudioAsset& asset : results) EXPECT_EQ(fetchesOf(asset), 1) << asset.id.toStdString();
    // Locked only after the loop above: `fetchesOf` takes the same mutex, which is not recursive,
    // so holding it earlier would hang the test.
    std::lock_guard guard(served->lock);
    // Covers every stored picture the page asked for, the uploaded original included, not just the
    // four results.
    for (const auto& [path, count] : served->pictures) EXPECT_EQ(count, 1) << path;
}

}  // namespace
}  // namespace kestrova::testkit
