#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "app/bootstrap.h"
#include "app/router/app_router.h"
#include "features/auth/application/auth_controller.h"
#include "kestrova/local_service.h"
#include "support/fakes.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

// The whole program, offscreen, against the stand-in: what a person sees and clicks.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        local::Options options;
        options.smsCode = "246810";
        configure(options);
        service = std::make_unique<local::LocalService>(options);
        service->start();
        AppConfig config = AppConfig::fromEnvironmentName(QStringLiteral("production"));
        config.apiBaseUrl = QString::fromStdString(service->baseUrl());
        startUp({std::make_shared<MemoryKeyValueStore>(), std::make_shared<MemorySecureStore>(), config}, started);
        ASSERT_NE(started.app->rootItem(), nullptr);
    }
    void TearDown() override {
        started.app.reset();
        started.container.reset();
        started.window.reset();
        QCoreApplication::processEvents();
        service->stop();
    }

    virtual void configure(local::Options&) {}

    // Searches the visual tree, which also holds the items that views create.
    static QQuickItem* find(QQuickItem* from, const QString& name) {
        if (from->objectName() == name) return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* hit = find(child, name)) return hit;
        }
        return nullptr;
    }
    QQuickItem* item(const char* name) const { return find(started.window->contentItem(), QString::fromLatin1(name)); }
    // Waits for a visible, enabled item and clicks its centre.
    void click(const char* name) {
        // Frames load asynchronously: wait until the current one is complete (Loader.Ready).
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem* frame = item("frameLoader");
            return frame && frame->property("status").toInt() == 1;
        }, 10000));
        QTest::qWait(30);
        QQuickItem* target = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            target = item(name);
            return target && target->isVisible() && target->isEnabled() && target->width() > 0;
        }, 5000)) << "no clickable " << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(started.window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const char* field, const QString& text) {
        click(field);
        for (const QChar ch : text) QTest::keyClick(started.window.get(), ch.toLatin1());
    }
    static bool showsText(QQuickItem* from, const QString& text) {
        if (from->isVisible() && from->property("text").toString() == text) return true;
        for (QQuickItem* child : from->childItems()) {
            if (showsText(child, text)) return true;
        }
        return false;
    }
    void signInThroughScreen() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 10000));
        type("phoneField", QStringLiteral("13800001234"));
        click("sendCodeButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return account().codeSent(); }, 5000));
        type("codeField", QStringLiteral("246810"));
        click("consentCheckBox");
        click("submitButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return router().location() == QStringLiteral("/dashboard"); }, 10000));
    }
    AppRouter& router() const { return *started.container->read(appRouterProvider); }
    AccountController& account() const { return *started.container->read(accountControllerProvider); }
    static QStringList qmlProblems(const LogCapture& log) {
        QStringList problems;
        for (const auto& line : log.lines()) {
            if (line.startsWith(QStringLiteral("error"))) problems << line;
        }
        return problems;
    }

    std::unique_ptr<local::LocalService> service;
    StartedApp started;
};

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("appShell") != nullptr; }, 5000));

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

}  // namespace
}  // namespace kestrova::testkit
