#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QQmlAbstractUrlInterceptor>
#include <QQuickItem>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

#include "app/bootstrap.h"
#include "app/guarded_application.h"
#include "app/kestrova_app.h"
#include "app/library_preload.h"
#include "app/theme/font_warm_up.h"
#include "core/async/guarded.h"
#include "core/desktop/window_service.h"
#include "core/network/http_exchange.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_token_storage.h"
#include "support/fakes.h"
#include "support/test_support.h"

using namespace kestrova;

namespace {

// Starts the program in production, its stores in memory, its service and update feed at `base`.
void startAt(const QString& base, StartedApp& started) {
    AppConfig config = AppConfig::fromEnvironmentName(QStringLiteral("production"));
    config.apiBaseUrl = base + QStringLiteral("/api");
    config.updateFeedUrl = base + QStringLiteral("/update.json");
    startUp({std::make_shared<testkit::MemoryKeyValueStore>(), std::make_shared<testkit::MemorySecureStore>(), config,
             QString()},
            started);
}

// Against loopback where nothing listens: the start-up check fails fast and nothing leaves this
// machine.
void startOffline(StartedApp& started) { startAt(QStringLiteral("http://127.0.0.1:9"), started); }

TEST(Bootstrap, StartsThemedWindowWithRootsAndNoWarnings) {
    testkit::LogCapture log;
    StartedApp started;
    startOffline(started);

    ASSERT_TRUE(started.window && started.container && started.app);
    EXPECT_EQ(log.lines().value(0), QStringLiteral("info Bootstrapping Kestrova Studio: production"));
    EXPECT_EQ(started.window->size(), QSize(1480, 940));
    EXPECT_TRUE(started.window->isVisible());
    ASSERT_NE(started.app->rootItem(), nullptr) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(started.container->read(appConfigProvider)->environment, AppEnvironment::production);
    EXPECT_NE(started.container->read(secureTokenStorageProvider), nullptr);
    EXPECT_NE(started.container->read(windowServiceProvider), nullptr);
    QTest::qWait(50);
    EXPECT_EQ(started.app->rootItem()->size(), QSizeF(started.window->size()));
    // Nothing else was logged: no QML warning, no error.
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// Accepts every connection and never answers: requests stay in flight until someone gives up.
class SilentServer : public QTcpServer {
public:
    SilentServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) socket->setParent(this);
        });
    }
    [[nodiscard]] QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    [[nodiscard]] int connections() const { return findChildren<QTcpSocket*>().size(); }
};

// Every QML file the engine is asked for from the moment it is installed.
class RequestedFiles : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType type) override {
        if (type == QmlFile) urls.append(url);
        return url;
    }
    QList<QUrl> urls;
};

// The sign-in page is compiled while the root view is built and the first frame drawn, and so is
// the panel it shows first: once start-up returns, showing them asks the engine for neither anew.
TEST(Bootstrap, SignInPageIsAlreadyCompilingWhenTheFrameLoaderAsksForIt) {
    // The start-up check stays unanswered, so the page shows the panel it starts with.
    SilentServer server;
    ASSERT_TRUE(server.isListening());
    testkit::LogCapture log;
    StartedApp started;
    startAt(server.base(), started);
    ASSERT_TRUE(started.app && started.app->rootItem());
    RequestedFiles requested;
    started.app->engine()->addUrlInterceptor(&requested);
    auto* loader = started.app->rootItem()->findChild<QObject*>(QStringLiteral("frameLoader"));
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->property("item").value<QObject*>() != nullptr; }, 5000));
    auto* page = loader->property("item").value<QObject*>();
    EXPECT_EQ(page->objectName(), QStringLiteral("launchPage"));
    EXPECT_FALSE(requested.urls.contains(QUrl(QStringLiteral("qrc:/Kestrova/Auth/LaunchPage.qml"))));
    auto* panel = page->findChild<QObject*>(QStringLiteral("panelLoader"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->property("item").value<QObject*>() != nullptr; }, 5000));
    const QUrl shown = panel->property("source").toUrl();
    EXPECT_EQ(shown, QUrl(QStringLiteral("qrc:/Kestrova/Auth/LaunchStatusPanel.qml")));
    EXPECT_FALSE(requested.urls.contains(shown)) << shown.toString().toStdString();
    started.app->engine()->removeUrlInterceptor(&requested);
    // Built from the compiled type as it would be from its file: no warning, no error.
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// Start-up makes ahead the font engine of each size and weight the sign-in screen's first frame
// lays out; a text whose face the list lacks would make its engine in that frame, and a face no
// text uses would be made for nothing.
TEST(Bootstrap, MakesAheadTheFaceOfEveryTextInTheSignInScreensFirstFrame) {
    // The start-up check stays unanswered, so the screen keeps the panel its first frame shows.
    SilentServer server;
    ASSERT_TRUE(server.isListening());
    StartedApp started;
    startAt(server.base(), started);
    ASSERT_TRUE(started.app && started.app->rootItem());
    auto* loader = started.app->rootItem()->findChild<QObject*>(QStringLiteral("frameLoader"));
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->property("item").value<QObject*>() != nullptr; }, 5000));
    auto* page = loader->property("item").value<QObject*>();
    auto* panel = page->findChild<QObject*>(QStringLiteral("panelLoader"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->property("item").value<QObject*>() != nullptr; }, 5000));
    // Hidden texts are laid out as well, so they count.
    QSet<QPair<int, int>> used;
    for (auto* item : page->findChildren<QQuickItem*>()) {
        if (!item->inherits("QQuickText")) continue;
        const QFont font = item->property("font").value<QFont>();
        used.insert({font.pixelSize(), font.weight()});
    }
    QSet<QPair<int, int>> listed;
    for (const TextFace& face : signInScreenFaces()) listed.insert({face.pixelSize, face.weight});
    EXPECT_EQ(listed.size(), signInScreenFaces().size()) << "a face is listed twice";
    EXPECT_EQ(used, listed);
}

// What start-up compiles before the sign-in screen is first drawn imports no Qt Quick Controls:
// registering their types costs that first frame about ten milliseconds. The controls come with
// the views after it (the form, the screen's scroll bar).
class FirstDrawnView : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstDrawnView, ImportsNoQtQuickControls) {
    QFile view(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(view.open(QIODevice::ReadOnly)) << GetParam();
    for (const QByteArray& line : view.readAll().split('\n')) {
        EXPECT_FALSE(line.trimmed().startsWith("import QtQuick.Controls")) << GetParam() << ": " << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    SignInScreen, FirstDrawnView,
    ::testing::Values(":/Kestrova/App/Root.qml", ":/Kestrova/Auth/LaunchPage.qml", ":/Kestrova/Auth/LaunchStatusPanel.qml",
                      ":/Kestrova/Auth/ServiceErrorPanel.qml", ":/Kestrova/Shared/AppTheme.qml",
                      ":/Kestrova/Shared/Shortcuts.qml", ":/Kestrova/Shared/Heading.qml", ":/Kestrova/Shared/BodyText.qml",
                      ":/Kestrova/Shared/Icon.qml"),
    [](const auto& info) { return QFileInfo(QString::fromLatin1(info.param)).baseName().toStdString(); });

#if defined(Q_OS_LINUX)
// Each library start-up loads ahead on a worker exists here and is loaded once it is done: a
// renamed plugin or driver would otherwise leave the preload quietly doing nothing.
class LibraryPreloadOn : public ::testing::TestWithParam<const char*> {};

TEST_P(LibraryPreloadOn, LeavesEveryLibraryItNamesLoaded) {
    const QString platform = QString::fromLatin1(GetParam());
    { const LibraryPreload preload(platform); }
    const QStringList names = LibraryPreload::libraries(platform);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr) << name.toStdString();
        if (handle) dlclose(handle);
    }
}

// The tests' own platform, then the desktops', which add the graphics driver.
INSTANTIATE_TEST_SUITE_P(Platforms, LibraryPreloadOn, ::testing::Values("offscreen", "xcb", "wayland"),
                         [](const auto& info) { return std::string(info.param); });

#endif

// The start-up checks (the update feed, the service's health) are still waiting when the program
// closes: closing ends them, leaving no coroutine behind, whatever the machine's speed.
TEST(Bootstrap, ClosingAtOnceEndsTheStartUpChecksStillWaiting) {
    SilentServer server;
    ASSERT_TRUE(server.isListening());
    testkit::LogCapture log;
    {
        StartedApp started;
        startAt(server.base(), started);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() >= 1 && exchangesInFlight() >= 1; }, 10000));
        started.app.reset();
        started.container.reset();
        started.window.reset();
    }
    EXPECT_EQ(exchangesInFlight(), 0);
    // What the ended checks left for the event loop finishes quietly.
    QTest::qWait(50);
    EXPECT_EQ(exchangesInFlight(), 0);
}

QCoro::Task<> failingTask() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw ApiException(QStringLiteral("volcengine rejected api_key=sk-abcdefgh1234"));
}

TEST(GuardedZone, DetachedTaskFailureIsLoggedScrubbed) {
    testkit::LogCapture log;
    runDetached(failingTask());
    QTest::qWait(50);
    ASSERT_EQ(log.lines().size(), 1);
    const QString line = log.lines().first();
    EXPECT_TRUE(line.startsWith(QStringLiteral("error ")));
    EXPECT_FALSE(line.contains(QStringLiteral("volcengine"), Qt::CaseInsensitive));
    EXPECT_FALSE(line.contains(QStringLiteral("sk-abcdefgh")));
    EXPECT_TRUE(line.contains(QStringLiteral("Kestrova 自研算法引擎")));
}

class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("handler failed with model=secret-model");
        return QObject::event(e);
    }
};

TEST(GuardedZone, EventHandlerFailureIsLoggedAndLoopGoesOn) {
    testkit::LogCapture log;
    ThrowingObject target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QTest::qWait(20);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("engine=[INTERNAL]")));
    EXPECT_FALSE(log.lines().join(QString()).contains(QStringLiteral("secret-model")));
}

}  // namespace
