// The record of saved files in the whole program, offscreen at the narrowest window: thumbnails of
// real files, a typed search, each row's actions, the dialogs, and rows read in as the list scrolls.
#include <QDir>
#include <QTemporaryDir>

#include "core/providers/service_providers.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/saved_files_page_state.h"
#include "support/pictures.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

// Adds records through the repository, opens the page and compares the page state's counts with
// the items on screen and with what two fakes were asked to do. The tests add their records before
// openPage(), since they expect its first load to hold them. The fakes replace the real URL opener
// and file dialogs once the base set-up has made the container, and before a page can use them.
// Row controls are found by object names ending in the record's id, which record() returns.
class SavedFilesScreen : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        started.window->resize(1360, 900);
        // The container gets the interface pointer while the fixture keeps the concrete one, so
        // the tests can read what was opened.
        started.container->override(urlOpenerProvider, std::shared_ptr<UrlOpener>(opener));
        started.container->override(fileDialogsProvider, std::shared_ptr<FileDialogs>(dialogs));
    }
    qint64 record(const QString& product, const QString& path, int minutesAgo, const QString& platform = {}) {
        SavedFileRecord r;
        // A larger minutesAgo means an older record: 3 gives -180 seconds. The tests rely on this
        // for the row order, the newest being at the top.
        r.savedAt = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        r.productName = product;
        r.kind = QStringLiteral("主图");
        r.platform = platform;
        r.presetId = QStringLiteral("taobao-main");
        r.presetName = QStringLiteral("淘宝/天猫 主图");
        r.presetSummary = QStringLiteral("800 × 800 · JPEG · ≤ 3 MB");
        r.path = path;
        r.bytes = 20480;
        r.pixelSize = QSize(96, 96);
        // Waits until the record is stored, so records are written one after another and the id is
        // known on return.
        return await(started.container->read(savedFilesRepositoryProvider)->add(r));
    }
    void openPage() {
        signInThroughScreen();
        click("nav:/saved-files");
        waitForPage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() && !state()->loading(); }, 10000));
    }
    SavedFilesPageState* state() const { return qobject_cast<SavedFilesPageState*>(router().pageState()); }
    // The result has to be checked for null, since a list keeps items only for rows in or near its
    // view.
    QQuickItem* row(qint64 id) const {
        const QByteArray name = "savedFile:" + QByteArray::number(id);
        return item(name.constData());
    }
    // Returns a string by value; callers take c_str() within the same full expression, where the
    // temporary is still alive.
    static std::string name(const char* prefix, qint64 id) { return prefix + std::to_string(id); }

    // Holds the pictures the records point to and deletes them with the fixture, so the files
    // exist for the whole test.
    QTemporaryDir files;
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
};

TEST_F(SavedFilesScreen, ShowsThumbnailsSearchesAndOffersEachRowsActions) {
    LogCapture log;
    // Only a path is built here and no picture is written to it, which makes the fourth record the
    // one with a missing file.
    const QString gone = files.filePath(QStringLiteral("gone.png"));
    const qint64 first = record(QStringLiteral("Cold Brew"), pictureIn(files, QStringLiteral("a.png"), {96, 96}, Qt::darkCyan), 1,
                                QStringLiteral("taobao"));
    const qint64 second = record(QStringLiteral("Cold Brew Gift"), pictureIn(files, QStringLiteral("b.png"), {120, 80}, Qt::darkRed), 2);
    const qint64 third = record(QStringLiteral("桂花糕"), pictureIn(files, QStringLiteral("c.png"), {80, 120}, Qt::darkGreen), 3,
                                QStringLiteral("jd"));
    const qint64 missing = record(QStringLiteral("桂花糕礼盒"), gone, 4);
    openPage();
    ASSERT_EQ(state()->loadedCount(), 4);
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("共 4 条记录")));

    // Real files get their thumbnail; the missing one is marked and offers only the removal.
    for (const qint64 id : {first, second, third}) {
        // Row and image are looked up again on each poll, because the list may create them late
        // and the picture loads on its own time.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem* at = row(id);
            QQuickItem* image = at ? find(at, QStringLiteral("thumbnailImage")) : nullptr;
            return image && image->property("status").toInt() == 1;  // Image.Ready
        }, 5000)) << "no thumbnail for " << id;
        EXPECT_TRUE(item(name("openSavedFile:", id).c_str())->isEnabled());
        EXPECT_FALSE(item(name("removeSavedFile:", id).c_str())->isVisible());
    }
    ASSERT_NE(row(missing), nullptr);
    EXPECT_TRUE(find(row(missing), QStringLiteral("missingTag"))->isVisible());
    EXPECT_FALSE(item(name("openSavedFile:", missing).c_str())->isEnabled());
    EXPECT_FALSE(item(name("showSavedFile:", missing).c_str())->isEnabled());
    EXPECT_FALSE(item(name("reexportSavedFile:", missing).c_str())->isEnabled());
    EXPECT_TRUE(item(name("removeSavedFile:", missing).c_str())->isVisible());

    click(name("openSavedFile:", first).c_str());
    EXPECT_EQ(opener->openedFiles, QStringList{files.filePath(QStringLiteral("a.png"))});
    click(name("showSavedFile:", second).c_str());
    EXPECT_EQ(opener->openedFolders, QStringList{QFileInfo(files.filePath(QStringLiteral("b.png"))).absolutePath()});

    // By keyboard: in the list, Down reaches the next row and Enter opens its file.
    item("savedFilesList")->forceActiveFocus();
    // Focus starts on the first row, a.png, so one Down leads to b.png. That is the second file
    // opened in this test, hence index 1 in the check below.
    QTest::keyClick(started.window.get(), Qt::Key_Down);
    QTest::keyClick(started.window.get(), Qt::Key_Return);
    EXPECT_EQ(opener->openedFiles.value(1), files.filePath(QStringLiteral("b.png")));

    // Matches "Cold Brew" and "Cold Brew Gift" whatever the case of the letters, leaving 2 of the
    // 4 records.
    type("savedFilesSearch", QStringLiteral("cold"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->loadedCount() == 2; }, 5000));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("共 2 条记录")));
    EXPECT_EQ(item("savedFilesList")->property("count").toInt(), 2);

    // Another preset, written into the folder the dialog answers.
    QTemporaryDir output;
    // Set before the button is clicked, because the fake dialog answers with this folder as soon
    // as it is asked.
    dialogs->folder = output.path();
    click(name("reexportSavedFile:", first).c_str());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("reexportChooseFolder") && item("reexportChooseFolder")->isVisible(); }, 3000));
    EXPECT_TRUE(item("reexportPreset")->hasActiveFocus());
    click("reexportChooseFolder");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(output.path()).entryList(QDir::Files).size() == 1; }, 10000));
    // The search is still "cold" and the new export is recorded under the same product name, so
    // the filtered list grows from 2 to 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->loadedCount() == 3; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return showsText(started.window->contentItem(),
                         QStringLiteral("已按“原图”导出到“%1”。").arg(QDir::toNativeSeparators(output.path())));
    }, 3000));

    // Clearing asks first; "取消" keeps every record.
    click("clearSavedFiles");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return showsText(started.window->contentItem(), QStringLiteral("清空全部保存记录？文件本身不会被删除。"));
    }, 3000));
    click("confirmCancel");
    // A clearing that went ahead despite the cancel gets time to reach the store before the
    // records are counted.
    QTest::qWait(200);
    // The empty query ignores the search typed on the page: 4 records from the start plus the
    // export make 5, though the list shows 3.
    EXPECT_EQ(await(started.container->read(savedFilesRepositoryProvider)->count(SavedFilesQuery{})), 5);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

TEST_F(SavedFilesScreen, ScrollingNearTheEndReadsTheNextRows) {
    LogCapture log;
    QStringList paths;
    // Three pictures are shared by all 150 records through i % 3, so records 0, 3 and 6 point to
    // the same file.
    for (int i = 0; i < 3; ++i) paths << pictureIn(files, QStringLiteral("p%1.png").arg(i), {64, 64}, QColor::fromHsv(i * 100, 180, 200));
    for (int i = 0; i < 150; ++i) record(QStringLiteral("商品%1").arg(i), paths.at(i % 3), i);
    openPage();
    // The first read stops at 100 rows; the other 50 have to come from scrolling.
    ASSERT_EQ(state()->loadedCount(), 100);
    QQuickItem* list = item("savedFilesList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 100);
    // Jumping to the end is what makes the page ask for more: 100 + 50 = 150, after which
    // hasMore() must be false.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->loadedCount() == 150; }, 5000));
    EXPECT_FALSE(state()->hasMore());
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Far down a long record the rows above leave and come back when scrolled to again; the row a
// person looks at stays where it is either way.
TEST_F(SavedFilesScreen, RowsLeavingAndComingBackDoNotMoveTheRowInView) {
    LogCapture log;
    const QString path = pictureIn(files, QStringLiteral("p.png"), {64, 64}, Qt::darkCyan);
    // The record has to be longer than the number of rows the page keeps, because the loop down
    // ends only when rows above have been dropped and firstOffset() leaves 0.
    for (int i = 0; i < 700; ++i) record(QStringLiteral("商品%1").arg(i), path, i);
    openPage();
    QQuickItem* list = item("savedFilesList");
    ASSERT_NE(list, nullptr);
    // The first record whose row shows at the top of the view (rows are 10 px apart), and how far
    // below the top its row starts.
    const auto inView = [&] {
        // Without this the list may not yet have placed its rows for the new contentY, and the
        // lookups below would find the old ones.
        QMetaObject::invokeMethod(list, "forceLayout");
        const double top = list->property("contentY").toDouble();
        // The probes start 1 px below the top and go down in steps of 4, so one that falls between
        // two rows is followed by another that gets past the 10 px gap.
        for (double y = top + 1; y < top + 40; y += 4) {
            int index = -1;
            QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 20), Q_ARG(qreal, y));
            QQuickItem* at = nullptr;
            QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem*, at), Q_ARG(qreal, 20), Q_ARG(qreal, y));
            if (index < 0 || !at) continue;
            // The record's name is compared and not its index, since the same index means another
            // record once rows above leave or return. The distance is negative when the row starts
            // above the top: a row at 980 with the top at 1000 gives -20.
            return std::make_pair(state()->recordList()->at(index).value(QStringLiteral("productName")).toString(),
                                  at->y() - top);
        }
        return std::make_pair(QString(), 0.0);
    };
    // Moves the view; the rows it asks for arrive later, on the event loop.
    const auto scrollBy = [&](double pixels) {
        list->setProperty("contentY", list->property("contentY").toDouble() + pixels);
    };
    const auto settle = [&] {
        // ASSERT needs a function without a result, so this lambda returns nothing. The short wait
        // after it lets the list place the rows that arrived.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->loadingMore(); }, 5000));
        QTest::qWait(30);
    };
    // Down, two screens at a time, until rows above have left.
    while (state()->firstOffset() == 0) {
        const auto before = inView();
        const int offset = state()->firstOffset();
        scrollBy(2 * list->height());
        // Taken before the event loop runs again, so it shows the view after the scroll but before
        // rows arrive or leave. Comparing it with the view after settle() isolates the effect of
        // the loading.
        const auto moved = inView();
        // Two empty names would compare equal, so a view without a row must stop the test here.
        ASSERT_FALSE(moved.first.isEmpty());
        settle();
        if (state()->firstOffset() != offset) {
            // The step that trimmed the top: the row in view stayed, and so did the rows above it.
            EXPECT_EQ(inView(), moved);
            // Goes back the same two screens, to the row seen before this step; it must still be
            // loaded, so the trimming may not reach that close to the view.
            scrollBy(-2 * list->height());
            QTest::qWait(30);
            EXPECT_EQ(inView().first, before.first);
        }
    }
    EXPECT_LE(state()->loadedCount(), SavedFilesPageState::kMaxRows);
    // Up again until the first rows are back.
    while (state()->firstOffset() > 0) {
        const auto before = inView();
        const int offset = state()->firstOffset();
        // One screen at a time on the way up, so the rows above are asked for while the row in
        // view is still loaded.
        scrollBy(-list->height());
        const auto moved = inView();
        ASSERT_FALSE(moved.first.isEmpty());
        settle();
        // Rows put in above push the others down, so the list must move contentY by the same
        // amount for name and distance to stay equal.
        if (state()->firstOffset() != offset) {
            EXPECT_EQ(inView(), moved) << "jumped from " << before.first.toStdString();
        }
    }
    // The limit holds on the way up as well: rows coming back at the top must be paid for by rows
    // leaving at the bottom.
    EXPECT_LE(state()->loadedCount(), SavedFilesPageState::kMaxRows);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

TEST_F(SavedFilesScreen, WithoutRecordsThePageSaysWhereTheyComeFrom) {
    LogCapture log;
    openPage();
    EXPECT_TRUE(showsText(started.window->contentItem(),
                          QStringLiteral("还没有保存记录。在工作台保存图片或海报后会记录在这里。")));
    EXPECT_FALSE(item("clearSavedFiles")->isEnabled());
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
