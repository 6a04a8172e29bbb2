// Keyboard use offscreen: shortcuts press the same buttons under the same rules, text fields keep
// their keys, the shortcuts sheet, Tab order, and the workbench from upload to save by keyboard.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include "core/providers/service_providers.h"
#include "data/repository/studio_repository.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "features/product_images/presentation/downloads_state.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "support/pictures.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

// Counts the times the open-images dialog was asked for.
class CountingDialogs : public FakeFileDialogs {
public:
    // A plain function that passes on the base's task, so the count goes up at the call itself and
    // not when the task is awaited.
    QCoro::Task<QStringList> openImages(QString title, bool multiple) override {
        ++opened;
        return FakeFileDialogs::openImages(std::move(title), multiple);
    }
    int opened = 0;
};

// Public throughout: the table's steps drive it from outside.
class KeyboardScreen : public ProgramTest {
public:
    using ProgramTest::click;
    using ProgramTest::item;

protected:
    // Jobs and uploads are stretched to 1200 ms so that the busy states last long enough to be
    // seen and to have keys pressed in them. The shortcut test waits 300 ms after its key, which
    // fits inside that time.
    void configure(local::Options& options) override {
        options.jobDuration = std::chrono::milliseconds(1200);
        // An upload takes long enough to press a key while it runs.
        options.faults = {"api/product-images/products/*/upload-original=delay:1200"};
    }
    void SetUp() override {
        ProgramTest::SetUp();
        dialogs = std::make_shared<CountingDialogs>();
        // Replaced before a page is opened, so that an upload asks the counting fake and not a
        // real dialog.
        started.container->override(fileDialogsProvider, std::shared_ptr<FileDialogs>(dialogs));
    }

public:
    ProductImagesPageState* state() const { return qobject_cast<ProductImagesPageState*>(router().pageState()); }
    // False for a missing item as well as a hidden one, so it can also be used to wait for a
    // dialog to go away, whether it is hidden or destroyed.
    bool visible(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(started.window.get(), key, modifiers);
    }
    // Empty both when nothing has focus and when the focused item has no name; a search by Tab
    // simply goes on in either case.
    QString focusedName() const {
        QQuickItem* focused = started.window->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }
    // Signed in, on the workbench with one product, no original yet.
    void openWorkbench() {
        signInThroughScreen();
        createProduct();
        click("nav:/product-images");
        waitForPage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    }
    void uploadOne() {
        // The fake dialog's answer has to be in place before the click that asks for it.
        dialogs->images = QStringList{pictureIn(folder, QStringLiteral("正面.png"), {64, 80}, QColor(0x10, 0xb9, 0x81))};
        const int before = state()->originals()->originalCount();
        click("uploadOriginals");
        // Waits for the new original and for the page to be idle, so the next step does not meet
        // buttons disabled by the upload. Comparing with the count before lets this be called when
        // originals are already there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state()->originals()->originalCount() == before + 1 && !state()->busy(); }, 10000));
    }
    // The argument is the total number of results expected on the page, not the number added by
    // this run.
    void generateAndWait(int results) {
        click("generateButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return state()->generation()->resultCount() == results && !state()->generation()->buttonBusy(); }, 20000));
    }
    // The large preview of the first result.
    void openPreview() {
        // Needs at least one result, so generateAndWait() has to come before the preview is
        // opened.
        const QString first = state()->imageProject()->result_assets.first().id;
        click(("previewResult:" + first.toStdString()).c_str());
        ASSERT_TRUE(QTest::qWaitFor([&] { return visible("previewViewer"); }, 3000));
        QTest::qWait(100);
    }
    void clickUntilDisabled(const char* name) {
        // A button already disabled gets no click. The limit of 20 ends the loop for one that
        // stays enabled, and the assertion after it then fails.
        for (int i = 0; i < 20 && item(name)->isEnabled(); ++i) click(name);
        ASSERT_FALSE(item(name)->isEnabled());
    }
    QTemporaryDir folder;
    std::shared_ptr<CountingDialogs> dialogs;
    // A count noted by a case's enable step and compared by its done step, such as dialogs opened
    // or results present.
    int baseline = 0;
};

// One shortcut of the workbench: the control it presses, a state in which that control is
// disabled (the keys then do nothing), one in which it is enabled, and what pressing it does.
struct KeyCase {
    const char* name;
    const char* button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The steps take the fixture as an argument because the table is built before a fixture
    // exists.
    std::function<void(KeyboardScreen&)> disable;
    std::function<void(KeyboardScreen&)> enable;
    // Polled until it is true, so it must only look at the state and change nothing.
    std::function<bool(KeyboardScreen&)> done;
};

// Makes a failing case show its name in the test output in place of the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class WorkbenchShortcut : public KeyboardScreen, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WorkbenchShortcut, PressesItsButtonOnlyWhileEnabled) {
    LogCapture log;
    const KeyCase& c = GetParam();
    openWorkbench();
    uploadOne();

    c.disable(*this);
    // Looked up after the disable step, since for the preview's buttons that step is what opens
    // the viewer.
    QQuickItem* button = item(c.button);
    ASSERT_TRUE(button);
    // A hidden button counts as disabled too; the keys must not reach it in either state.
    ASSERT_FALSE(button->isEnabled() && button->isVisible()) << c.button << " should be disabled here";
    // Made after the disable step, so that step's own clicks are not counted. The string form of
    // the signal is used because the button is only known here as a QQuickItem, which has no
    // clicked signal in C++.
    QSignalSpy clicks(button, SIGNAL(clicked()));
    press(c.key, c.modifiers);
    // That nothing happens cannot be waited for as a condition, so a fixed time is given for a
    // wrong click to show.
    QTest::qWait(300);
    EXPECT_EQ(clicks.count(), 0) << "the keys pressed a disabled " << c.button;

    c.enable(*this);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled() && button->isVisible(); }, 20000));
    QTest::qWait(50);
    press(c.key, c.modifiers);
    // No enable step in the table clicks the button it is paired with, so the count is still 0
    // here and the keys alone must bring it to 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 1; }, 3000)) << "the keys did not press " << c.button;
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.done(*this); }, 20000)) << "pressing " << c.button << " did not do its work";
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

const auto whileUploading = [](KeyboardScreen& t) {
    // Starts a second upload and returns as soon as the page is busy, leaving it running on
    // purpose: that is the state in which the upload button is disabled.
    t.dialogs->images = QStringList{pictureIn(t.folder, QStringLiteral("侧面.png"), {64, 80}, QColor(0x3b, 0x82, 0xf6))};
    t.click("uploadOriginals");
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.state()->busy(); }, 3000));
    t.baseline = t.dialogs->opened;
};
const auto whileGenerating = [](KeyboardScreen& t) {
    // Leaves the job running in the same way, so the keys are tried while the generate button is
    // busy.
    t.click("generateButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.state()->generation()->buttonBusy(); }, 3000));
};
const auto generated = [](KeyboardScreen& t) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.state()->busy() && !t.state()->generation()->buttonBusy(); }, 20000));
    // Read only once the job started by the disable step has ended. That job brings the first
    // result, so the baseline is 1 and the keys must make it 2.
    t.baseline = t.state()->generation()->resultCount();
};
// A fresh workbench already has saving disabled, so there is only the assumption to confirm.
const auto noResults = [](KeyboardScreen& t) { ASSERT_EQ(t.state()->generation()->resultCount(), 0); };
const auto threeResults = [](KeyboardScreen& t) {
    // With this chip chosen one run brings three results, which gives the preview something to
    // step through in both directions.
    t.click("packageChip:TOP_CAROUSEL");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.state()->busy(); }, 5000));
    t.generateAndWait(3);
};
const auto atFirst = [](KeyboardScreen& t) {
    t.openPreview();
    // Stepping back until the button is disabled reaches the first picture wherever the viewer
    // opened.
    t.clickUntilDisabled("previewPrevious");
};
const auto atLast = [](KeyboardScreen& t) {
    t.openPreview();
    // With three results at most two clicks are needed to get to the last one.
    t.clickUntilDisabled("previewNext");
};
const auto fitted = [](KeyboardScreen& t) {
    t.openPreview();
    // The preview opens at the fitted size, where there is nothing to fit. Zooming out is disabled
    // there too, so two cases share this step.
    ASSERT_FALSE(t.item("previewFit")->isEnabled());
};
const auto zoomed = [](KeyboardScreen& t) {
    // Exactly one step in, so that a single press of minus, or of 0, brings the picture back to
    // the fitted size.
    t.click("previewZoomIn");
    ASSERT_TRUE(t.item("previewFit")->isEnabled());
};

INSTANTIATE_TEST_SUITE_P(
    Keys, WorkbenchShortcut,
    ::testing::Values(
        KeyCase{"UploadCtrlO", "uploadOriginals", Qt::Key_O, Qt::ControlModifier, whileUploading,
                [](KeyboardScreen& t) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.state()->busy(); }, 10000));
                    // Noted after the upload has ended. uploadOne() asked for the first dialog and
                    // the disable step for the second, so the baseline is 2 and the keys must make
                    // it 3.
                    t.baseline = t.dialogs->opened;
                },
                [](KeyboardScreen& t) { return t.dialogs->opened == t.baseline + 1; }},
        KeyCase{"GenerateCtrlReturn", "generateButton", Qt::Key_Return, Qt::ControlModifier, whileGenerating, generated,
                [](KeyboardScreen& t) { return t.state()->generation()->resultCount() == t.baseline + 1; }},
        KeyCase{"GenerateCtrlEnter", "generateButton", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier,
                whileGenerating, generated,
                [](KeyboardScreen& t) { return t.state()->generation()->resultCount() == t.baseline + 1; }},
        KeyCase{"SaveCtrlS", "batchDownload", Qt::Key_S, Qt::ControlModifier, noResults,
                [](KeyboardScreen& t) { t.generateAndWait(1); },
                [](KeyboardScreen& t) { return t.visible("pickerConfirm"); }},
        KeyCase{"PreviousLeft", "previewPrevious", Qt::Key_Left, Qt::NoModifier,
                [](KeyboardScreen& t) { threeResults(t); atFirst(t); },
                [](KeyboardScreen& t) { t.click("previewNext"); },
                [](KeyboardScreen& t) { return !t.item("previewPrevious")->isEnabled(); }},
        KeyCase{"NextRight", "previewNext", Qt::Key_Right, Qt::NoModifier,
                [](KeyboardScreen& t) { threeResults(t); atLast(t); },
                [](KeyboardScreen& t) { t.click("previewPrevious"); },
                [](KeyboardScreen& t) { return !t.item("previewNext")->isEnabled(); }},
        KeyCase{"ZoomInPlus", "previewZoomIn", Qt::Key_Plus, Qt::NoModifier,
                [](KeyboardScreen& t) {
                    t.generateAndWait(1);
                    t.openPreview();
                    // Zooms in to the limit, the one state in which this button is disabled.
                    // Fitting then enables it again, and one press of plus must leave the fitted
                    // size.
                    t.clickUntilDisabled("previewZoomIn");
                },
                [](KeyboardScreen& t) { t.click("previewFit"); },
                [](KeyboardScreen& t) { return t.item("previewFit")->isEnabled(); }},
        KeyCase{"ZoomOutMinus", "previewZoomOut", Qt::Key_Minus, Qt::NoModifier,
                [](KeyboardScreen& t) {
                    t.generateAndWait(1);
                    fitted(t);
                },
                zoomed, [](KeyboardScreen& t) { return !t.item("previewZoomOut")->isEnabled(); }},
        KeyCase{"FitZero", "previewFit", Qt::Key_0, Qt::NoModifier,
                [](KeyboardScreen& t) {
                    t.generateAndWait(1);
                    fitted(t);
                },
                zoomed, [](KeyboardScreen& t) { return !t.item("previewFit")->isEnabled(); }}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Ctrl+1 … Ctrl+9 open the sidebar's first nine pages in its order.
TEST_F(KeyboardScreen, CtrlDigitOpensTheSidebarPagesInOrder) {
    LogCapture log;
    signInThroughScreen();
    const QVariantList entries = router().property("navigationItems").toList();
    // The loop reads entries 0 to 8, so nine have to exist.
    ASSERT_GE(entries.size(), 9);
    // Goes from the ninth page back to the first, so Ctrl+1 is pressed on the second page and
    // cannot pass merely because the program was already on the first.
    for (int i = 8; i >= 0; --i) {
        const QString route = entries.at(i).toMap().value(QStringLiteral("route")).toString();
        // The digit keys have consecutive codes: i = 8 gives Key_9 and entry 8, the ninth page.
        press(Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return router().path() == route; }, 5000)) << "Ctrl+" << i + 1 << " → " << route.toStdString();
        waitForPage();
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// F5 loads the current page again, as its refresh button does, well before the list's own poll.
TEST_F(KeyboardScreen, F5ReloadsTheJobList) {
    LogCapture log;
    signInThroughScreen();
    const StudioProject product = createProduct();
    click("nav:/jobs");
    waitForPage();
    auto* jobs = qobject_cast<JobsPageState*>(router().pageState());
    ASSERT_TRUE(jobs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs->loading(); }, 10000));
    // The list must be loaded and empty before the job exists, so the one job seen later can only
    // come from another load.
    ASSERT_EQ(jobs->jobCount(), 0);
    CopyGenerationInput copy;
    copy.productId = product.id;
    copy.platform = QStringLiteral("douyin");
    copy.idempotencyKey = QStringLiteral("copy-f5");
    // Started through the repository and not through a screen, so the page is not involved in
    // making the job. It is not awaited yet, because F5 is to be pressed while it runs.
    auto running = started.container->read(studioRepositoryProvider)->generateCopy(copy);
    // Gives the request time to reach the service, well within the 1200 ms the job takes.
    QTest::qWait(300);
    press(Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return jobs->jobCount() == 1; }, 3000)) << "F5 did not load the list again";
    try {
        (void)await(std::move(running));
    } catch (...) {
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Keys a text field uses stay in it: digits, +, -, 0 and the arrows type and move the cursor
// instead of switching pages or stepping a preview. Ctrl+F reaches the search field of a list.
TEST_F(KeyboardScreen, TextFieldsKeepTheirKeys) {
    LogCapture log;
    signInThroughScreen();
    click("nav:/saved-files");
    waitForPage();
    QQuickItem* search = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (search = item("savedFilesSearch")) != nullptr; }, 5000));
    // Without this, a field that had focus from the start would make the Ctrl+F check pass for
    // nothing.
    ASSERT_FALSE(search->hasActiveFocus());
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->hasActiveFocus(); }, 2000)) << "Ctrl+F did not reach the search field";

    const QString path = router().path();
    // These four keys give "1+-0" with the cursor at the end. Two Lefts put it between + and -, so
    // the 2 makes "1+2-0"; a key lost to a shortcut would change the text.
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0}) press(key);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    press(Qt::Key_2);
    QTest::qWait(100);
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("1+2-0"));
    EXPECT_EQ(router().path(), path);
    EXPECT_TRUE(search->hasActiveFocus());

    // On the workbench, with results (and so the preview's keys) on the page, the text material
    // field keeps + - 0 and the arrows.
    createProduct();
    // The third sidebar page is the workbench; state() stays null on another page, so the wait
    // below would fail there. The product is made first so that the page loads with it.
    press(Qt::Key_3, Qt::ControlModifier);
    waitForPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    uploadOne();
    generateAndWait(1);
    click("textMaterialInput");
    // The text is "+-0" after three keys. Left, Right, Left leave the cursor before the 0, so the
    // 1 makes "+-10", which also shows that the arrows moved the cursor and nothing else.
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0, Qt::Key_Left, Qt::Key_Right, Qt::Key_Left}) press(key);
    press(Qt::Key_1);
    QTest::qWait(100);
    EXPECT_EQ(item("textMaterialInput")->property("text").toString(), QStringLiteral("+-10"));
    EXPECT_FALSE(visible("previewViewer"));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Behind an open dialog the page's shortcuts wait: Ctrl+O does not open a file dialog while the
// batch picker is up, and the picker's own keys work.
TEST_F(KeyboardScreen, ShortcutsDoNotReachBehindADialog) {
    LogCapture log;
    openWorkbench();
    uploadOne();
    generateAndWait(1);
    // The upload above has already raised the count, so the comparison is with this value and not
    // with 0.
    const int opened = dialogs->opened;
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("pickerConfirm"); }, 3000));
    QTest::qWait(200);
    press(Qt::Key_O, Qt::ControlModifier);
    // Both keys would act on the page if they got through: Ctrl+O would ask for a dialog,
    // Ctrl+Return would start a job and make the button busy.
    press(Qt::Key_Return, Qt::ControlModifier);
    QTest::qWait(300);
    EXPECT_EQ(dialogs->opened, opened);
    EXPECT_FALSE(state()->generation()->buttonBusy());
    press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visible("pickerConfirm"); }, 3000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// F1 and Ctrl+/ open the sheet of shortcuts; it lists what the tooltips say and closes on Escape.
TEST_F(KeyboardScreen, ShortcutsSheetOpensWithF1AndClosesWithEscape) {
    LogCapture log;
    signInThroughScreen();
    waitForPage();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F1, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_Slash, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        press(key, modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return visible("shortcutsSheetClose"); }, 3000)) << "key " << key;
        EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("键盘快捷键")));
        EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("上传商品原图")));
        EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("Ctrl+O")));
        EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("Ctrl+1 … Ctrl+9")));
        QTest::qWait(100);
        press(Qt::Key_Escape);
        // The sheet must be gone before the next round, or the second key pair would find the
        // first sheet still open and pass without opening one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !visible("shortcutsSheetClose"); }, 3000));
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Tab walks the workbench in reading order, and the page scrolls so the focused control is seen.
TEST_F(KeyboardScreen, TabFollowsTheWorkbenchInReadingOrder) {
    LogCapture log;
    started.window->resize(1480, 940);
    openWorkbench();
    uploadOne();
    generateAndWait(1);
    QQuickItem* scroller = item("pageScroller");
    // Starts on the sidebar entry before the page, so the walk enters the page by Tab and meets
    // its first control.
    item("nav:/product-images")->forceActiveFocus(Qt::TabFocusReason);

    QStringList walk;
    // Ends at the last control of interest; the limit of 300 stops a walk that circles without
    // reaching it.
    for (int i = 0; i < 300 && !walk.contains(QStringLiteral("batchDownload")); ++i) {
        press(Qt::Key_Tab);
        QTest::qWait(20);  // the page scrolls on the next turn of the event loop
        QQuickItem* focused = started.window->activeFocusItem();
        ASSERT_TRUE(focused) << "focus left the window after " << walk.join(QLatin1Char(' ')).toStdString();
        bool inPage = false;
        // Climbs the parents to see whether the focused item lies in the scrolling page, since
        // only such items can be scrolled into view.
        for (QQuickItem* at = focused; at && !inPage; at = at->parentItem()) inPage = at == scroller;
        if (inPage && focused->objectName() != QStringLiteral("actionBar")) {
            // Mapped to the scroller's own coordinates, where 0 to its height is the visible part.
            // One pixel of tolerance at both ends allows for rounding.
            const QRectF box = focused->mapRectToItem(scroller, QRectF(0, 0, focused->width(), focused->height()));
            EXPECT_TRUE(box.top() >= -1 && box.bottom() <= scroller->height() + 1)
                << focused->objectName().toStdString() << " focused out of view at " << box.top();
        }
        // Items without a name may take focus, but they are left out of the recorded order.
        if (!focused->objectName().isEmpty()) walk << focused->objectName();
    }
    const QStringList reading = {QStringLiteral("platformChip:"), QStringLiteral("ratioChip:"), QStringLiteral("templateChip:white"),
                                 QStringLiteral("packageChip:"), QStringLiteral("autoCompleteSwitch"), QStringLiteral("productChooser"),
                                 QStringLiteral("uploadOriginals"), QStringLiteral("removeBackground"), QStringLiteral("generateButton"),
                                 QStringLiteral("exportPreset"), QStringLiteral("batchDownload")};
    // The position only moves forward, so each wanted prefix must be found at or after the one
    // before it. Other controls in between are passed over, and one that comes too early leaves
    // the search at the end of the walk, where the assertion fails.
    qsizetype at = 0;
    for (const QString& wanted : reading) {
        while (at < walk.size() && !walk.at(at).startsWith(wanted)) ++at;
        ASSERT_LT(at, walk.size()) << wanted.toStdString() << " not reached in order; walked: " << walk.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Upload, generate and save with the keyboard alone (the file dialogs aside).
TEST_F(KeyboardScreen, WorkbenchFromUploadToSaveByKeyboard) {
    LogCapture log;
    openWorkbench();
    QTemporaryDir saved;
    // The answers of both dialogs are set beforehand, so that from here on the keyboard alone
    // drives the screen.
    dialogs->folder = saved.path();
    dialogs->images = QStringList{pictureIn(folder, QStringLiteral("正面.png"), {64, 80}, QColor(0xf5, 0x9e, 0x0b))};
    item("nav:/product-images")->forceActiveFocus(Qt::TabFocusReason);
    const auto tabTo = [&](const QString& name) {
        // Does nothing when the control already has focus, and gives up after 300 presses,
        // returning false, when Tab cannot reach it.
        for (int i = 0; i < 300 && focusedName() != name; ++i) press(Qt::Key_Tab);
        return focusedName() == name;
    };

    ASSERT_TRUE(tabTo(QStringLiteral("uploadOriginals")));
    press(Qt::Key_Space);
    // The page has to be idle as well, because a control that is still disabled does not take
    // focus from Tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->originals()->originalCount() == 1 && !state()->busy(); }, 10000));
    ASSERT_TRUE(tabTo(QStringLiteral("generateButton")));
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->generation()->resultCount() == 1 && !state()->generation()->buttonBusy(); }, 20000));
    ASSERT_TRUE(tabTo(QStringLiteral("batchDownload")));
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("pickerConfirm"); }, 3000));
    // Lets the picker finish opening and take the focus before Tab is pressed in it.
    QTest::qWait(200);
    ASSERT_TRUE(tabTo(QStringLiteral("pickerConfirm"))) << "the picker's save button cannot be reached with Tab";
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(saved.path()).entryList(QDir::Files).size() == 1; }, 10000));
    // The file can appear before the page has finished with the download, so the test waits for
    // that too before it ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->downloads()->downloading(); }, 5000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
