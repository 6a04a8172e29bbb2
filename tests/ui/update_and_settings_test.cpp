// The update gate over the whole window, and the settings page's update card and layout.
#include "features/settings/presentation/settings_page_state.h"
#include "features/update/application/client_update_controller.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

class RequiredUpdateTest : public ProgramTest {
protected:
    void configure(local::Options& options) override {
        options.updateVersion = "0.3.3";
        options.updateMinimumVersion = "0.3.3";
        options.updateNotes = {"一", "二", "三", "四", "五"};
    }
    ClientUpdateController& update() const { return *started.container->read(updateControllerProvider); }
};

// Nothing behind the gate can be reached: not by mouse, not by keyboard.
TEST_F(RequiredUpdateTest, GateBlocksTheWholeWindow) {
    LogCapture log;
    ASSERT_TRUE(QTest::qWaitFor([&] { return update().blocking(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 10000));
    QQuickItem* gate = item("updateGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->isVisible());
    EXPECT_TRUE(showsText(gate, QStringLiteral("当前版本无法继续安全连接服务。请更新至 0.3.3 后继续使用。")));
    EXPECT_TRUE(showsText(gate, QStringLiteral("• 四")));
    EXPECT_FALSE(showsText(gate, QStringLiteral("• 五")));  // the first four notes only
    EXPECT_TRUE(showsText(gate, QStringLiteral("下载并安装更新")));

    // A click on the phone field lands on the gate; typing reaches nothing behind it.
    QQuickItem* phone = item("phoneField");
    const QPointF centre = phone->mapToScene(QPointF(phone->width() / 2, phone->height() / 2));
    QTest::mouseClick(started.window.get(), Qt::LeftButton, {}, centre.toPoint());
    for (const char ch : std::string("138")) QTest::keyClick(started.window.get(), ch);
    EXPECT_TRUE(phone->property("text").toString().isEmpty());

    // The stand-in's address is plain http: the download is refused, which lifts the gate with its reason.
    click("gateInstallButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return update().state() == ClientUpdateController::UpdateState::failed; }, 5000));
    EXPECT_EQ(update().messageText(), QStringLiteral("更新下载地址校验失败。"));
    EXPECT_FALSE(gate->isVisible());
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

class SettingsScreenTest : public ProgramTest {
protected:
    void configure(local::Options& options) override {
        options.updateVersion = "0.3.4";
        options.updateNotes = {"更快的生成", "修复下载"};
    }
    SettingsPageState* state() const { return qobject_cast<SettingsPageState*>(router().pageState()); }
};

TEST_F(SettingsScreenTest, ShowsTheOfferedUpdateAndStacksBelow1120) {
    LogCapture log;
    signInThroughScreen();
    click("nav:/settings");
    waitForPage();
    ASSERT_NE(state(), nullptr);
    auto& update = *started.container->read(updateControllerProvider);
    ASSERT_TRUE(QTest::qWaitFor([&] { return update.state() == ClientUpdateController::UpdateState::available; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->deviceName() == QStringLiteral("studio-pc") || state()->deviceName() != QStringLiteral("未连接"); }, 5000));
    QQuickItem* page = item("settingsPage");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(showsText(page, QStringLiteral("发现新版本")));
    EXPECT_TRUE(showsText(page, QStringLiteral("0.3.4")));
    EXPECT_TRUE(showsText(page, QStringLiteral("更快的生成\n修复下载")));
    EXPECT_TRUE(showsText(page, QStringLiteral("下载并安装")));
    EXPECT_TRUE(showsText(page, QStringLiteral("服务端已连接")));
    EXPECT_TRUE(showsText(page, QStringLiteral("0.3.2")));

    // Checking again: the button is off while the check runs. The stand-in may answer before the
    // click returns, so the switch off and on again is watched rather than sampled.
    QQuickItem* checkButton = item("checkUpdateButton");
    QSignalSpy toggled(checkButton, &QQuickItem::enabledChanged);
    click("checkUpdateButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggled.count() >= 2; }, 10000)) << toggled.count();
    EXPECT_TRUE(checkButton->isEnabled());

    // The window is resized so the cards get exactly 1120, then 1119 px.
    QQuickItem* grid = item("settingsGrid");
    const int besides = started.window->width() - int(grid->width());
    for (const auto& [width, columns] : {std::pair{1120, 2}, std::pair{1119, 1}}) {
        started.window->resize(width + besides, started.window->height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(grid->width()) == width; }, 3000)) << grid->width();
        EXPECT_EQ(grid->property("columns").toInt(), columns) << width;
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// The redeem and purchase cards share a row from 980 px and stack below it, never overlapping.
TEST_F(SettingsScreenTest, BillingCardsSideBySideFrom980) {
    LogCapture log;
    signInThroughScreen();
    click("nav:/billing");
    waitForPage();
    QQuickItem* actions = item("billingActions");
    QQuickItem* page = item("billingPage");
    ASSERT_TRUE(actions && page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(page, QStringLiteral("¥9.90")); }, 10000));
    const int besides = started.window->width() - int(page->width());
    for (const auto& [width, wide] : {std::pair{980, true}, std::pair{979, false}}) {
        started.window->resize(width + besides, started.window->height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(page->width()) == width; }, 3000)) << page->width();
        QTest::qWait(20);
        QQuickItem* redeem = item("redeemCard");
        QQuickItem* purchase = item("purchaseCard");
        const QRectF a = redeem->mapRectToScene(redeem->boundingRect());
        const QRectF b = purchase->mapRectToScene(purchase->boundingRect());
        EXPECT_GT(a.width(), 200) << width;
        EXPECT_GT(b.width(), 200) << width;
        EXPECT_FALSE(a.intersects(b)) << width;
        EXPECT_EQ(a.top() == b.top(), wide) << width;
        // Everything the cards hold lies inside the page's height.
        EXPECT_GE(actions->height(), std::max(a.bottom(), b.bottom()) - actions->mapToScene(QPointF(0, 0)).y() - 1) << width;
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
