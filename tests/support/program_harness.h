#pragma once
// The whole program started offscreen against the in-process stand-in, driven like a person would.
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include "app/bootstrap.h"
#include "app/router/app_router.h"
#include "core/network/wire_contract.h"
#include "core/providers/service_providers.h"
#include "data/repository/studio_repository.h"
#include "features/auth/application/auth_controller.h"
#include "kestrova/local_service.h"
#include "support/fakes.h"
#include "support/test_support.h"

namespace kestrova::testkit {

// The whole program, offscreen, against the stand-in: what a person sees and clicks.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        local::Options options;
        options.smsCode = "246810";
        configure(options);
        service = std::make_unique<local::LocalService>(options);
        service->start();
        config = AppConfig::fromEnvironmentName(QStringLiteral("production"));
        config.apiBaseUrl = QString::fromStdString(service->baseUrl());
        config.updateFeedUrl = QString::fromStdString(service->origin()) + QString::fromLatin1(wire::kUpdateFeedPath);
        // Every set-up starts from empty stores, as a first start on this machine would.
        preferences = std::make_shared<MemoryKeyValueStore>();
        secrets = std::make_shared<MemorySecureStore>();
        prepare(*preferences);
        startProgram();
    }
    void TearDown() override {
        stopProgram();
        service->stop();
    }

    // The program over this fixture's preferences and secure store, which outlive a restart
    // (stopProgram(), then startProgram()).
    void startProgram() {
        startUp({preferences, secrets, config, databasePath(), logFolder()}, started);
        ASSERT_NE(started.app->rootItem(), nullptr);
    }
    void stopProgram() {
        started.app.reset();
        started.container.reset();
        started.window.reset();
        QCoreApplication::processEvents();
    }

    virtual void configure(local::Options&) {}
    // What the preferences hold before the program starts.
    virtual void prepare(MemoryKeyValueStore&) {}
    // The local database's file; empty keeps it in memory.
    [[nodiscard]] virtual QString databasePath() const { return QString(); }
    // The folder of the log files and crash records; none logs to the console only.
    [[nodiscard]] virtual std::optional<QString> logFolder() const { return std::nullopt; }

    // Searches the visual tree, which also holds the items that views create.
    static QQuickItem* find(QQuickItem* from, const QString& name) {
        if (from->objectName() == name) return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* hit = find(child, name)) return hit;
        }
        return nullptr;
    }
    // Names may hold Chinese (a row named after its record): the literal is UTF-8.
    QQuickItem* item(const char* name) const { return find(started.window->contentItem(), QString::fromUtf8(name)); }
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
        scrollIntoView(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(started.window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    // A page taller than the window scrolls so that `target` is in the middle, as a person would.
    void scrollIntoView(QQuickItem* target) {
        QQuickItem* scroller = item("pageScroller");
        if (!scroller) return;
        bool inside = false;
        for (QQuickItem* at = target->parentItem(); at && !inside; at = at->parentItem()) inside = at == scroller;
        if (!inside) return;
        const QPointF at = target->mapToItem(scroller, QPointF(target->width() / 2, target->height() / 2));
        if (at.y() >= 0 && at.y() <= scroller->height()) return;
        const double contentY = scroller->property("contentY").toDouble() + at.y() - scroller->height() / 2;
        const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
        scroller->setProperty("contentY", std::clamp(contentY, 0.0, most));
        QTest::qWait(30);
    }
    void type(const char* field, const QString& text) {
        click(field);
        for (const QChar ch : text) QTest::keyClick(started.window.get(), ch.toLatin1());
    }
    // Text as an input method commits it (how Chinese arrives), to whatever has the focus.
    void commitText(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(started.window->focusObject(), &event);
    }
    // Waits until the current page's view has loaded.
    void waitForPage() {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem* loader = item("pageLoader");
            return loader && loader->property("status").toInt() == 1;
        }, 10000));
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
    // A product made straight on the service, as if created earlier.
    StudioProject createProduct(const QString& name = QStringLiteral("桂花糕")) {
        ProjectInput input;
        input.name = name;
        input.category = QStringLiteral("食品饮料 / 烘焙糕点");
        return await(started.container->read(studioRepositoryProvider)->createProject(input));
    }
    AccountController& account() const { return *started.container->read(accountControllerProvider); }
    static QStringList qmlProblems(const LogCapture& log) {
        QStringList problems;
        for (const auto& line : log.lines()) {
            if (line.startsWith(QStringLiteral("error"))) problems << line;
        }
        return problems;
    }

    std::unique_ptr<local::LocalService> service;
    std::shared_ptr<MemoryKeyValueStore> preferences;
    std::shared_ptr<MemorySecureStore> secrets;
    AppConfig config;
    StartedApp started;
};

}  // namespace kestrova::testkit
