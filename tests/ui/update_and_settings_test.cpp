// The update gate over the whole window, the settings page's update card and layout, and its
// export presets with their editor.
#include "features/export/presentation/export_presets.h"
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

// The silent check waits for the first page on screen; with no frame at all (a hidden window) it
// still comes, and the gate is built then.
TEST_F(RequiredUpdateTest, HiddenWindowStillChecksAndGates) {
    LogCapture log;
    started.window->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return update().blocking(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("updateGate") != nullptr; }, 5000));
    EXPECT_TRUE(showsText(item("updateGate"), QStringLiteral("下载并安装更新")));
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
    // An update offered but not required builds no gate.
    EXPECT_EQ(item("updateGate"), nullptr);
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

// ---- export presets ----

class ExportPresetScreenTest : public ProgramTest {
protected:
    void openSettings() {
        signInThroughScreen();
        click("nav:/settings");
        waitForPage();
    }
    bool shown(const char* name) const {
        QQuickItem* target = item(name);
        return target && target->isVisible();
    }
    QString textOf(const char* name) const {
        QQuickItem* target = item(name);
        return target ? target->property("text").toString() : QStringLiteral("<none>");
    }
    // The dialogs sit above the page, outside the card.
    bool windowShows(const QString& text) const { return showsText(started.window->contentItem(), text); }
    QString focusedName() const {
        QQuickItem* focused = started.window->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }
    // Replaces a field's text as a person would: into the field, all selected, typed over.
    void retype(const char* field, const QString& text) {
        click(field);
        QTest::keyClick(started.window.get(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(started.window.get(), Qt::Key_Backspace);
        else if (text.front().unicode() >= 128) commitText(text);
        else
            for (const QChar ch : text) QTest::keyClick(started.window.get(), ch.toLatin1());
    }
    void press(Qt::Key key) { QTest::keyClick(started.window.get(), key); }
    void waitForDialog(bool open) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("presetNameField") == open; }, 3000)) << open;
    }
    ExportPresets& presets() const { return *started.container->read(exportPresetsProvider); }
};

// A new preset made through the editor with pointer and keyboard: the fields in order from top to
// bottom, a refused save answered inside the open dialog with every value kept, Enter saving, the
// row and the message after it; Escape drops a draft; a built-in one is copied; a row is deleted
// after the question.
TEST_F(ExportPresetScreenTest, MakesCopiesAndDeletesPresets) {
    LogCapture log;
    openSettings();
    EXPECT_TRUE(shown("presetRow:淘宝/天猫 主图"));
    EXPECT_TRUE(shown("copyPreset:淘宝/天猫 主图"));
    EXPECT_FALSE(shown("copyPreset:原图"));  // nothing to copy
    EXPECT_FALSE(shown("editPreset:淘宝/天猫 主图"));
    EXPECT_FALSE(shown("removePreset:淘宝/天猫 主图"));

    click("newPresetButton");
    waitForDialog(true);
    EXPECT_TRUE(windowShows(QStringLiteral("新建导出规格")));
    EXPECT_EQ(focusedName(), QStringLiteral("presetNameField"));
    // Tab walks the editor top to bottom (a box in JPEG shows every field).
    const QStringList order{
        QStringLiteral("presetPlatformSelect:box"), QStringLiteral("presetSizingSelect:box"),
        QStringLiteral("presetWidthField"),         QStringLiteral("presetHeightField"),
        QStringLiteral("presetFitSelect:box"),      QStringLiteral("presetSwatch:#ffffff"),
        QStringLiteral("presetSwatch:#f5f5f5"),     QStringLiteral("presetSwatch:#000000"),
        QStringLiteral("presetBackgroundField"),    QStringLiteral("presetFormatSelect:box"),
        QStringLiteral("presetMinQualityField"),    QStringLiteral("presetMaxQualityField"),
        QStringLiteral("presetMaxKilobytesField"),  QStringLiteral("presetMinSideField"),
        QStringLiteral("presetCancelButton"),       QStringLiteral("presetSaveButton")};
    QStringList walked;
    for (qsizetype i = 0; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        walked << focusedName();
    }
    EXPECT_EQ(walked, order);

    // A name the built-in presets already use.
    retype("presetNameField", QStringLiteral("京东 主图"));
    click("presetPlatformSelect:box");
    press(Qt::Key_Escape);  // closes the drop-down only
    ASSERT_TRUE(shown("presetNameField"));
    for (int i = 0; i < 6; ++i) press(Qt::Key_Down);  // 小红书
    retype("presetWidthField", QStringLiteral("1080"));
    retype("presetHeightField", QStringLiteral("1440"));
    click("presetSwatch:#f5f5f5");
    EXPECT_EQ(textOf("presetBackgroundField"), QStringLiteral("#f5f5f5"));
    retype("presetMaxKilobytesField", QStringLiteral("1536"));
    EXPECT_EQ(textOf("presetMegabytes"), QStringLiteral("1.5 MB"));
    retype("presetMinSideField", QStringLiteral("720"));
    click("presetSaveButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("presetRefusal"); }, 3000));
    EXPECT_EQ(textOf("presetRefusal"), QStringLiteral("已有同名的导出规格。"));
    EXPECT_TRUE(shown("presetNameField"));
    EXPECT_EQ(textOf("presetNameField"), QStringLiteral("京东 主图"));
    EXPECT_EQ(textOf("presetWidthField"), QStringLiteral("1080"));
    EXPECT_EQ(textOf("presetHeightField"), QStringLiteral("1440"));
    EXPECT_EQ(textOf("presetMinSideField"), QStringLiteral("720"));
    EXPECT_EQ(presets().all().size(), builtInExportPresets().size());

    // Another name, and Enter saves.
    retype("presetNameField", QStringLiteral("小红书 封面"));
    press(Qt::Key_Return);
    waitForDialog(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("presetRow:小红书 封面"); }, 3000));
    EXPECT_EQ(textOf("presetSummary:小红书 封面"), QStringLiteral("1080 × 1440 · JPEG · ≤ 1.5 MB"));
    EXPECT_TRUE(showsText(item("presetRow:小红书 封面"), QStringLiteral("小红书")));
    EXPECT_TRUE(shown("snackBarText"));
    EXPECT_EQ(textOf("snackBarText"), QStringLiteral("导出规格已保存。"));
    ASSERT_EQ(presets().all().size(), builtInExportPresets().size() + 1);
    const ExportPreset made = presets().all().back();
    EXPECT_EQ(made.platform, QStringLiteral("xiaohongshu"));
    EXPECT_EQ(made.background, QColor(0xf5, 0xf5, 0xf5));
    EXPECT_EQ(made.minSide, 720);

    // The width-only sizing hides the height and the fit; Escape drops the draft.
    click("newPresetButton");
    waitForDialog(true);
    EXPECT_TRUE(textOf("presetRefusal").isEmpty());
    EXPECT_TRUE(textOf("presetNameField").isEmpty());
    click("presetSizingSelect:box");
    press(Qt::Key_Escape);
    press(Qt::Key_Down);
    EXPECT_FALSE(shown("presetHeightField"));
    EXPECT_FALSE(shown("presetFitSelect"));
    click("presetFormatSelect:box");
    press(Qt::Key_Escape);
    press(Qt::Key_Down);  // PNG: no quality
    EXPECT_FALSE(shown("presetMinQualityField"));
    retype("presetNameField", QStringLiteral("不保存"));
    press(Qt::Key_Escape);
    waitForDialog(false);
    EXPECT_FALSE(shown("presetRow:不保存"));

    // A built-in preset opens as a new copy.
    click("copyPreset:京东 主图");
    waitForDialog(true);
    EXPECT_TRUE(windowShows(QStringLiteral("新建导出规格")));
    EXPECT_EQ(textOf("presetNameField"), QStringLiteral("京东 主图 副本"));
    EXPECT_EQ(textOf("presetMaxKilobytesField"), QStringLiteral("1024"));
    click("presetCancelButton");
    waitForDialog(false);

    // The own preset opens for editing under its name.
    click("editPreset:小红书 封面");
    waitForDialog(true);
    EXPECT_TRUE(windowShows(QStringLiteral("编辑导出规格")));
    EXPECT_EQ(textOf("presetWidthField"), QStringLiteral("1080"));
    press(Qt::Key_Escape);
    waitForDialog(false);

    // Deleting asks first.
    click("removePreset:小红书 封面");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("confirmAccept"); }, 3000));
    EXPECT_TRUE(windowShows(QStringLiteral("删除导出规格“小红书 封面”？")));
    click("confirmAccept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("presetRow:小红书 封面"); }, 3000));
    EXPECT_EQ(presets().all().size(), builtInExportPresets().size());
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// The section spans the page below the other cards, and each row's columns stay whole and apart
// at the narrowest window and a wide one.
TEST_F(ExportPresetScreenTest, SectionReadsAtNarrowAndWideWindows) {
    LogCapture log;
    openSettings();
    for (const int width : {1360, 1920}) {
        started.window->resize(width, 900);
        QQuickItem* page = item("settingsPage");
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(started.window->width()) == width; }, 3000));
        QTest::qWait(50);
        QQuickItem* card = item("exportPresetsCard");
        QQuickItem* grid = item("settingsGrid");
        ASSERT_TRUE(card && grid && page);
        const QRectF cardRect = card->mapRectToScene(card->boundingRect());
        const QRectF gridRect = grid->mapRectToScene(grid->boundingRect());
        EXPECT_GE(cardRect.top(), gridRect.bottom()) << width;
        EXPECT_NEAR(cardRect.width(), page->width(), 1) << width;
        std::optional<double> summaryLeft;
        for (const ExportPreset& preset : builtInExportPresets()) {
            const QByteArray nameItem = (QStringLiteral("presetName:") + preset.name).toUtf8();
            const QByteArray summaryItem = (QStringLiteral("presetSummary:") + preset.name).toUtf8();
            QQuickItem* name = item(nameItem.constData());
            QQuickItem* summary = item(summaryItem.constData());
            ASSERT_TRUE(name && summary) << summaryItem.constData();
            EXPECT_FALSE(name->property("truncated").toBool()) << width << " " << nameItem.constData();
            EXPECT_FALSE(summary->property("truncated").toBool()) << width << " " << summaryItem.constData();
            // The columns line up from row to row.
            const double left = summary->mapToScene(QPointF(0, 0)).x();
            if (!summaryLeft) summaryLeft = left;
            EXPECT_NEAR(left, *summaryLeft, 0.5) << width << " " << summaryItem.constData();
            if (!preset.isOriginal()) {
                const QByteArray copyItem = (QStringLiteral("copyPreset:") + preset.name).toUtf8();
                QQuickItem* copy = item(copyItem.constData());
                ASSERT_NE(copy, nullptr) << copyItem.constData();
                const double textRight = left + summary->property("contentWidth").toDouble();
                EXPECT_LT(textRight, copy->mapToScene(QPointF(0, 0)).x()) << width << " " << copyItem.constData();
            }
        }
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
