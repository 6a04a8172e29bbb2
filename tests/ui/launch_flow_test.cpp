#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/providers/root_providers.h"
#include "core/storage/local_database.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

// A local database file that cannot be read does not stop the program: it is put aside, a new
// one is used, and the workspace says so once.
class DamagedDatabaseTest : public ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("kestrova.sqlite")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x7f'));
        file.close();
        ProgramTest::SetUp();
    }
    [[nodiscard]] QString databasePath() const override { return folder.filePath(QStringLiteral("kestrova.sqlite")); }
    QTemporaryDir folder;
};

TEST_F(DamagedDatabaseTest, IsPutAsideAndTheWorkspaceSaysSoOnce) {
    LogCapture log;
    signInThroughScreen();
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("kestrova.sqlite.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const QString notice = QStringLiteral("本地保存记录文件无法读取，已另存为“%1”，并新建了记录文件。")
                               .arg(QDir::toNativeSeparators(folder.filePath(aside.first())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(started.window->contentItem(), notice); }, 5000));
    EXPECT_TRUE(started.container->read(localDatabaseProvider)->available());
    // Not again on the next page.
    QTest::qWait(4500);
    click("nav:/products");
    QTest::qWait(300);
    EXPECT_FALSE(showsText(started.window->contentItem(), notice));
    // The file is opened once the first page is shown, so its one logged error may fall in here.
    QStringList problems = qmlProblems(log);
    EXPECT_LE(problems.removeAll(QStringLiteral("error local database: moved aside (integrity check failed)")), 1);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTest, NewUserSignsInAndMovesThroughTheWorkspace) {
    LogCapture log;
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 10000));
    type("phoneField", QStringLiteral("13800001234x9"));
    EXPECT_EQ(item("phoneField")->property("text").toString(), QStringLiteral("13800001234"));
    click("sendCodeButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return account().codeSent(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("messageBanner") && item("messageBanner")->isVisible(); }, 2000));
    type("codeField", QStringLiteral("246810"));
    EXPECT_FALSE(item("submitButton")->isEnabled());
    click("consentCheckBox");
    click("submitButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == QStringLiteral("/dashboard"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("appShell") != nullptr; }, 5000))
        << log.lines().join(QLatin1Char('\n')).toStdString();

    // Every sidebar entry opens its page inside the shell with its title.
    const QStringList routes{QStringLiteral("/products"), QStringLiteral("/product-images"), QStringLiteral("/jobs"),
                             QStringLiteral("/settings"), QStringLiteral("/dashboard")};
    for (const auto& route : routes) {
        click(("nav:" + route.toStdString()).c_str());
        ASSERT_TRUE(QTest::qWaitFor([&] { return router().path() == route; }, 3000)) << route.toStdString();
        QTest::qWait(20);
        EXPECT_EQ(item("pageTitle")->property("text").toString(), router().pageTitle());
    }
    EXPECT_TRUE(item("coinBadge")->property("label").toString().startsWith(QStringLiteral("200")));
    EXPECT_EQ(item("serviceBadge")->property("label").toString(), QStringLiteral("服务正常"));

    // Logging out through the account menu returns to the sign-in screen.
    click("accountChip");
    click("menu:logout");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == QStringLiteral("/launch"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 5000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTest, CreatedProductShowsInTheListAndOnTheDashboard) {
    LogCapture log;
    signInThroughScreen();
    click("nav:/products");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("productNameField") != nullptr; }, 5000));
    type("productNameField", QStringLiteral("Linseed Oil"));
    QObject* state = router().pageState();
    state->setProperty("primaryCategory", QStringLiteral("食品饮料"));
    state->setProperty("secondaryCategory", QStringLiteral("粮油调味"));
    click("createProductButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("productCount")->property("text").toString() == QStringLiteral("1"); },
                                10000));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("食品饮料 / 粮油调味")));
    click("nav:/dashboard");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(started.window->contentItem(), QStringLiteral("Linseed Oil")); },
                                10000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

class ProgramWithServiceDown : public ProgramTest {
protected:
    void configure(local::Options& options) override { options.faults = {"api/health=status:503;times:1"}; }
};

TEST_F(ProgramWithServiceDown, ServiceErrorOffersReconnect) {
    LogCapture log;
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("reconnectButton") != nullptr; }, 10000));
    EXPECT_FALSE(item("serviceErrorText")->property("text").toString().isEmpty());
    click("reconnectButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 10000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// The sign-in screen's faint grid (a tiled cell) starts at the window's top left corner: a line on
// every 64th column and row, none between. Read beside the panels, over the smooth backdrop.
TEST_F(ProgramTest, SignInScreenGridLiesOnEvery64thPixel) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 10000));
    QTest::qWait(300);  // the backdrop is painted on the loader thread
    const QImage shot = started.window->grabWindow();
    ASSERT_GE(shot.width(), 200);
    auto level = [&shot](int x, int y) {
        const QRgb pixel = shot.pixel(x, y);
        return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
    };
    // A line adds about 2.5% of white: a few levels on each colour over the dark backdrop.
    auto line = [&](int x, int y, int beforeX, int beforeY) { return level(x, y) - level(beforeX, beforeY) >= 3; };
    for (const int x : {64, 128}) {
        EXPECT_TRUE(line(x, 12, x - 1, 12)) << "column " << x;
        EXPECT_TRUE(line(x, 12, x + 1, 12)) << "column " << x;
    }
    EXPECT_TRUE(line(12, 0, 12, 1)) << "row 0";
    EXPECT_TRUE(line(0, 12, 1, 12)) << "column 0";
    for (const int x : {32, 63, 65, 96}) EXPECT_FALSE(line(x, 12, x - 1, 12)) << "no line at column " << x;
}

// The sign-in screen is drawn before its scroll bar exists (Qt Quick Controls load after the
// first frame); once it comes, it scrolls the screen where the window is too short for it.
TEST_F(ProgramTest, SignInScreenScrollsWhenTheWindowIsShort) {
    LogCapture log;
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 10000));
    started.window->setMinimumSize(QSize(1, 1));
    started.window->resize(760, 420);
    QQuickItem* scroller = item("launchScroller");
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("launchScrollBar") != nullptr; }, 10000));
    QQuickItem* bar = item("launchScrollBar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->property("size").toReal() < 1.0; }, 5000));
    EXPECT_EQ(bar->parentItem(), scroller);
    EXPECT_DOUBLE_EQ(scroller->property("contentY").toReal(), 0.0);

    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "increase"));
    EXPECT_GT(scroller->property("contentY").toReal(), 0.0);
    // The bar stands at the Flickable's right edge, over the whole height.
    EXPECT_NEAR(bar->x() + bar->width(), scroller->width(), 1.0);
    EXPECT_NEAR(bar->height(), scroller->height(), 1.0);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
