/*
 * Checks how the program behaves as a guest on the desktop: where its window opens, which notices
 * it sends and how a second start hands over to the first. Placement is tested as a plain
 * calculation and then through stored preferences on a real window. Notices travel over a private
 * session bus to a recording service, so what arrived can be compared and clicked. The instance
 * tests talk through a local socket in a temporary folder, from a thread, from a raw socket and
 * from separate processes. Most outcomes arrive through the event loop, so the tests wait with it
 * running instead of blocking.
 */
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/window/window_initializer.h"
#include "core/desktop/instance_guard.h"
#include "core/desktop/window_placement.h"
#include "core/desktop/window_service.h"
#include "core/desktop/work_notices.h"
#include "core/i18n/language.h"
#include "core/platform/freedesktop_notifier.h"
#include "core/storage/app_preferences.h"
#include "support/fakes.h"
#include "support/private_notification_bus.h"

using namespace kestrova;

namespace {

// ---- where the window opens ----

struct PlacementCase {
    const char* name;
    // Empty when no position was ever saved, which is not the same as a saved (0, 0).
    std::optional<QPoint> stored;
    QList<QRect> screens;
    QPoint expected;
};

const QRect kPrimary{0, 0, 1920, 1040};
// Starts at x = 1920, exactly where the primary ends, so a point such as (2100, 200) lies on this
// monitor alone.
const QRect kRightMonitor{1920, 0, 2560, 1400};
const QSize kWindow{1480, 940};
// Works out to (220, 50), the answer for each stored position that is refused.
const QPoint kCentred{(1920 - 1480) / 2, (1040 - 940) / 2};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, OpensWhereItCanBeReached) {
    const auto& c = GetParam();
    EXPECT_EQ(placeWindow(c.stored, kWindow, c.screens, kPrimary), c.expected);
}

// The window is 1480 wide, so x = -1300 leaves 180 px on the screen and is kept, while x = -1400
// leaves 80 px and is refused. Height is judged by the top edge: at y = -200 most of the window
// would show, yet it is centred, and y = 1030 leaves 10 px of 1040. The last case passes a primary
// that is not in the screen list, so the centring must come from the primary argument.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacementTest,
    ::testing::Values(
        PlacementCase{"NothingStored", std::nullopt, {kPrimary}, kCentred},
        PlacementCase{"OnThePrimary", QPoint(100, 50), {kPrimary}, QPoint(100, 50)},
        PlacementCase{"OnASecondMonitor", QPoint(2100, 200), {kPrimary, kRightMonitor}, QPoint(2100, 200)},
        PlacementCase{"OnAMonitorSinceRemoved", QPoint(2100, 200), {kPrimary}, kCentred},
        PlacementCase{"MostlyOffTheLeftEdgeButGrippable", QPoint(-1300, 100), {kPrimary}, QPoint(-1300, 100)},
        PlacementCase{"TooLittleLeftToGrip", QPoint(-1400, 100), {kPrimary}, kCentred},
        PlacementCase{"TopAboveTheScreen", QPoint(100, -200), {kPrimary}, kCentred},
        PlacementCase{"BelowTheScreen", QPoint(100, 1030), {kPrimary}, kCentred},
        PlacementCase{"OnTheRemainingMonitorOfTwo", QPoint(100, 50), {kRightMonitor}, kCentred}),
    [](const auto& info) { return std::string(info.param.name); });

class WindowRestoreTest : public ::testing::Test {
protected:
    // The order of these members matters: the preferences are built on the store and the service
    // on the preferences. The window comes last and so is destroyed first, while the service still
    // exists.
    std::shared_ptr<testkit::MemoryKeyValueStore> store = std::make_shared<testkit::MemoryKeyValueStore>();
    std::shared_ptr<AppPreferences> prefs = std::make_shared<AppPreferences>(store);
    WindowService service{prefs};
    QQuickWindow window;
};

// Only the position is replaced when its screen is gone; the stored size must still be applied.
TEST_F(WindowRestoreTest, PositionOnAMissingScreenComesBackCentredOnThePrimary) {
    prefs->setWindowSize(1500, 900);
    prefs->setWindowPosition(9000, 40);
    WindowInitializer::ensureInitialized(&window, service.getSavedPlacement());
    EXPECT_EQ(window.size(), QSize(1500, 900));
    // Compared by the centre: a platform may keep a frame's width around the window.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The allowance is the horizontal and vertical distance added together, so 5 px across and 3
    // px down still passes.
    EXPECT_LE((window.geometry().center() - area.center()).manhattanLength(), 8);
}

TEST_F(WindowRestoreTest, PositionOnTheScreenIsKept) {
    prefs->setWindowSize(1500, 900);
    prefs->setWindowPosition(30, 40);
    WindowInitializer::ensureInitialized(&window, service.getSavedPlacement());
    EXPECT_EQ(window.position(), QPoint(30, 40));
}

TEST_F(WindowRestoreTest, MaximisedComesBackMaximised) {
    prefs->setWindowSize(1500, 900);
    prefs->setWindowPosition(30, 40);
    prefs->setWindowMaximized(true);
    WindowInitializer::ensureInitialized(&window, service.getSavedPlacement());
    // Where a maximised window sits is the desktop's business.
    EXPECT_TRUE(window.windowStates() & Qt::WindowMaximized);
}

// Three phases: a normal window is stored, maximising changes only the flag, and going back clears
// it. If the maximised geometry were stored too, the window would have no normal size left to
// return to.
TEST_F(WindowRestoreTest, StoresPositionAndKeepsTheNormalSizeWhileMaximised) {
    WindowInitializer::ensureInitialized(&window, service.getSavedPlacement());
    service.initialize(&window);
    window.resize(1500, 900);
    window.setPosition(12, 34);
    // The service writes only after its delay, so the test waits that long and 150 ms more before
    // reading the preferences.
    QTest::qWait(WindowService::kPersistDelayMs + 150);
    EXPECT_EQ(prefs->getWindowSize(), QSizeF(1500, 900));
    EXPECT_EQ(prefs->getWindowPosition(), QPointF(12, 34));
    EXPECT_FALSE(prefs->isWindowMaximized());

    // The state is set before the resize, so that the service meets the new size as that of a
    // maximised window.
    window.setWindowState(Qt::WindowMaximized);
    window.resize(1900, 1000);  // what the desktop makes of it
    QTest::qWait(WindowService::kPersistDelayMs + 150);
    EXPECT_TRUE(prefs->isWindowMaximized());
    EXPECT_EQ(prefs->getWindowSize(), QSizeF(1500, 900));
    EXPECT_EQ(prefs->getWindowPosition(), QPointF(12, 34));

    window.setWindowState(Qt::WindowNoState);
    QTest::qWait(WindowService::kPersistDelayMs + 150);
    EXPECT_FALSE(prefs->isWindowMaximized());
}

// ---- notices on the desktop ----

class WorkNoticesTest : public ::testing::Test {
protected:
    // The bus is checked first because the notifier is built on its client side. Only one window
    // is given to the service; the other is a stranger to it, and activating that one is how the
    // tests make the program's window inactive.
    void SetUp() override {
        ASSERT_TRUE(bus.ready()) << "no private session bus";
        notifier = std::make_shared<FreedesktopNotifier>(*bus.clientSide);
        windows->initialize(&window);
        window.resize(300, 200);
        elsewhere.resize(300, 200);
        window.show();
        elsewhere.show();
    }
    // Activation is only a request to the window system, so the helper waits until the window
    // reports it.
    void activate(QWindow& w) {
        w.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isActive(); }, 3000));
    }
    // Returns as soon as enough notices are there and does not rule out more; a test that needs an
    // exact number waits a little longer and compares the size itself.
    void waitForNotices(qsizetype count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return bus.service.received.size() >= count; }, 5000));
    }

    // Declared before the notifier, so it is destroyed after it: the notifier is built on this
    // bus's connection.
    testkit::PrivateNotificationBus bus;
    std::shared_ptr<AppPreferences> prefs =
        std::make_shared<AppPreferences>(std::make_shared<testkit::MemoryKeyValueStore>());
    std::shared_ptr<WindowService> windows = std::make_shared<WindowService>(prefs);
    std::shared_ptr<FreedesktopNotifier> notifier;
    QWindow window;
    QWindow elsewhere;
};

TEST_F(WorkNoticesTest, OneNoticeWhileInactiveNoneWhileActiveOrTurnedOff) {
    WorkNotices notices(notifier, prefs, windows);
    activate(window);
    notices.workEnded(QStringLiteral("看着窗口"), QStringLiteral("不通知"), QStringLiteral("/jobs"));
    activate(elsewhere);
    // Switched off and on again after the notices object was built, so the setting has to be
    // looked up when work ends and not once at construction.
    prefs->setDesktopNotificationsEnabled(false);
    notices.workEnded(QStringLiteral("已关闭"), QStringLiteral("不通知"), QStringLiteral("/jobs"));
    prefs->setDesktopNotificationsEnabled(true);
    notices.workEnded(QStringLiteral("商品图生成完成"), QStringLiteral("<b>“冷萃”</b>：已生成 4 张候选图。"),
                      QStringLiteral("/product-images?productId=p1"));
    waitForNotices(1);
    // Notices on one connection arrive in order: the ones not sent above would have come first.
    QTest::qWait(200);
    ASSERT_EQ(bus.service.received.size(), 1);
    const auto& got = bus.service.received.first();
    EXPECT_EQ(got.appName, QStringLiteral("Kestrova Studio"));
    EXPECT_EQ(got.title, QStringLiteral("商品图生成完成"));
    // Plain text: markup in a product name is not read as markup.
    EXPECT_EQ(got.body, QStringLiteral("&lt;b&gt;“冷萃”&lt;/b&gt;：已生成 4 张候选图。"));
    // In the freedesktop protocol the action key "default" stands for a click on the notice
    // itself.
    EXPECT_TRUE(got.actions.contains(QStringLiteral("default")));
}

// The click on the notice is named in the language spoken: it is what a screen reader says for it.
TEST_F(WorkNoticesTest, TheClickIsNamedInTheLanguageSpoken) {
    WorkNotices notices(notifier, prefs, windows);
    activate(elsewhere);
    Language::instance().apply(Language::Choice::english);
    // The language belongs to the whole process, so the guard puts Chinese back however the test
    // is left.
    const auto chinese = qScopeGuard([] { Language::instance().apply(Language::Choice::chinese); });
    notices.workEnded(QStringLiteral("Images ready"), QStringLiteral("4 candidates"), QStringLiteral("/jobs"));
    waitForNotices(1);
    // Actions are a flat list of key and label in turn: the key stays "default", only the label is
    // translated.
    EXPECT_EQ(bus.service.received.first().actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
}

// The two clicks that must be ignored are sent before the valid one. Had either been accepted, the
// spy would hold more than one entry after the extra 200 ms.
TEST_F(WorkNoticesTest, ClickBringsTheWindowForwardAtItsPageAndOnlyForOurNotices) {
    WorkNotices notices(notifier, prefs, windows);
    QSignalSpy opened(&notices, &WorkNotices::openRequested);
    activate(elsewhere);
    notices.workEnded(QStringLiteral("批量任务已结束"), QStringLiteral("完成"), QStringLiteral("/batch-generation"));
    waitForNotices(1);
    const quint32 ours = bus.service.received.first().id;
    bus.click(ours + 1000);                              // another program's notice
    bus.click(ours, QStringLiteral("something-else"));  // not the notice itself
    bus.click(ours);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() >= 1; }, 5000));
    QTest::qWait(200);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toString(), QStringLiteral("/batch-generation"));
    // The other window was active when the work ended, so this shows that the click moved the
    // activation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, 3000));
}

// With both the name and the object gone from the bus, the call has nobody to reach. It must
// simply return, with nothing recorded.
TEST_F(WorkNoticesTest, NoServiceOnTheBusLosesNothingElse) {
    bus.serviceSide->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.serviceSide->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    WorkNotices notices(notifier, prefs, windows);
    activate(elsewhere);
    notices.workEnded(QStringLiteral("商品图生成完成"), QStringLiteral("已生成"), QStringLiteral("/jobs"));
    QTest::qWait(300);
    EXPECT_TRUE(bus.service.received.isEmpty());
}

// ---- one program per user ----

class InstanceGuardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // A full path inside the test's own folder, so that neither another test nor a running program
    // shares the socket.
    [[nodiscard]] QString socketName() const { return folder.filePath(QStringLiteral("kestrova-studio-test")); }

    // A later start, on its own thread: the first answers on this one.
    InstanceGuard::Claim claimElsewhere(const QStringList& arguments) {
        const QString name = socketName();
        QFuture<InstanceGuard::Claim> later = QtConcurrent::run([name, arguments] {
            InstanceGuard guard(name);
            return guard.claim(arguments);
        });
        // Waiting this way keeps this thread's event loop running, which the first instance needs
        // in order to answer. Asking for the result straight away would block that loop while the
        // later start waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return later.isFinished(); }, 15000));
        return later.result();
    }

    QTemporaryDir folder;
};

// The arguments look like a flag, a shell command, the end of a JSON text and non-ASCII text. They
// must arrive as the same list, neither interpreted nor split.
TEST_F(InstanceGuardTest, LaterStartHandsItsArgumentsOverAsData) {
    InstanceGuard first(socketName());
    ASSERT_EQ(first.claim({}), InstanceGuard::Claim::primary);
    QSignalSpy activated(&first, &InstanceGuard::activated);
    const QStringList odd{QStringLiteral("--gtest_filter=*"), QStringLiteral("; rm -rf ~"), QStringLiteral("\"]}"),
                          QStringLiteral("商品")};
    EXPECT_EQ(claimElsewhere(odd), InstanceGuard::Claim::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.size() == 1; }, 3000));
    EXPECT_EQ(activated.first().first().toStringList(), odd);
}

TEST_F(InstanceGuardTest, StaleSocketFromACrashedProgramDoesNotBlockAStart) {
    // What a crash leaves: a socket file nobody listens on.
    const QByteArray path = socketName().toLocal8Bit();
    // Binding creates the socket file, and closing the descriptor does not remove it. There is no
    // listen call, so a connection to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte is left out of the copy so that the zeroed structure still ends the path. A path
    // too long for the field would be cut and bound elsewhere, which the check for the file below
    // would notice.
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socketName()));

    InstanceGuard start(socketName());
    EXPECT_EQ(start.claim({}), InstanceGuard::Claim::primary);
    // Being primary is not enough: the new instance must also listen on the reclaimed name and
    // answer a later start.
    EXPECT_EQ(claimElsewhere({}), InstanceGuard::Claim::handedOver);
}

TEST_F(InstanceGuardTest, MalformedOrOversizedHandOverIsDropped) {
    InstanceGuard first(socketName());
    ASSERT_EQ(first.claim({}), InstanceGuard::Claim::primary);
    QSignalSpy activated(&first, &InstanceGuard::activated);
    // An object instead of a list, a list of numbers and text that is not JSON: each has a correct
    // length, so the content alone is the reason to drop it.
    for (const QByteArray& payload : {QByteArray("{\"run\":\"x\"}"), QByteArray("[1,2]"), QByteArray("not json")}) {
        QLocalSocket peer;
        peer.connectToServer(socketName());
        ASSERT_TRUE(peer.waitForConnected(3000));
        QByteArray framed(4, '\0');
        // A message is a four-byte big-endian length followed by that many bytes: "[1,2]" goes out
        // as 0, 0, 0, 5 and then its five characters.
        qToBigEndian(quint32(payload.size()), framed.data());
        peer.write(framed + payload);
        peer.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 3000));
    }
    QLocalSocket greedy;
    greedy.connectToServer(socketName());
    ASSERT_TRUE(greedy.waitForConnected(3000));
    QByteArray huge(4, '\0');
    // Announces one byte more than allowed and sends no body, so the connection must be closed on
    // the length alone.
    qToBigEndian(quint32(InstanceGuard::kMaxMessageBytes + 1), huge.data());
    greedy.write(huge);
    greedy.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return greedy.state() == QLocalSocket::UnconnectedState; }, 3000));
    EXPECT_TRUE(activated.isEmpty());
    EXPECT_EQ(decodeHandOver(encodeHandOver({QStringLiteral("a")})), QStringList{QStringLiteral("a")});
}

TEST_F(InstanceGuardTest, TwoProcessesLeaveOneRunningWithItsWindowRaised) {
    QProcess first;
    first.start(QStringLiteral(KESTROVA_INSTANCE_PROBE), {socketName()});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The second process starts only after the first has reported itself primary; otherwise either
    // of them could win.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.canReadLine(); }, 10000));
    EXPECT_EQ(first.readLine().trimmed(), QByteArray("primary"));

    QProcess second;
    second.start(QStringLiteral(KESTROVA_INSTANCE_PROBE), {socketName(), QStringLiteral("--open"), QStringLiteral("x y")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput().trimmed(), QByteArray("handed-over"));

    // Also stops waiting when the first process has ended, so an early exit fails at once instead
    // of after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.canReadLine() || first.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(first.readLine().trimmed(), QByteArray("activated [\"--open\",\"x y\"] raised"));
    first.waitForFinished(5000);
    EXPECT_EQ(first.exitCode(), 0);
}

}  // namespace
