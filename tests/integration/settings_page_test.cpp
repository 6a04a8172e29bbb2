// The settings page's state against the stand-in: which of its change signals each change of the
// account or the update check fires, the update check's button while an update downloads, and the
// export presets the page keeps, refuses, edits and removes.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/network/wire_contract.h"
#include "features/export/presentation/export_presets.h"
#include "features/settings/presentation/settings_page_state.h"
#include "features/update/application/client_update_controller.h"
#include "support/change_signals.h"
#include "support/controller_harness.h"

namespace kestrova::testkit {
namespace {

using UpdateState = ClientUpdateController::UpdateState;

class SettingsPageTest : public ControllerHarness {
public:
    AccountController& account() { return *controller; }
    ClientUpdateController& update() { return *m_update; }
    SettingsPageState& page() { return *m_page; }
    void signInHere() {
        ASSERT_TRUE(await(controller->sendPhoneCode(QString::fromLatin1(kPhone))));
        ASSERT_TRUE(await(controller->verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone))));
    }
    void checkFeed() { await(m_update->checkForUpdate(false)); }
    void redeem() {
        (void)await(container->read(apiClientProvider)->postJson(QString::fromLatin1(wire::kRedeemPath),
                                                                 Json{{"redeem_code", "KESTROVA100"}}));
    }
    using ServiceHarness::addFault;

protected:
    void configure(local::Options& options) override {
        options.updateVersion = "0.3.3";
        options.updateNotes = {"更快的生成", "修复下载"};
        // Trusted (https on the feed's host) but nothing answers there: the download starts and fails.
        options.updateDownloadOrigin = "https://127.0.0.1:1";
        configureFeed(options);
    }
    virtual void configureFeed(local::Options&) {}

    void SetUp() override {
        ControllerHarness::SetUp();
        startController();
        ClientUpdateController::Settings settings;
        settings.currentVersion = QStringLiteral("0.3.2");
        settings.feedUrl = QString::fromStdString(service->origin()) + QString::fromLatin1(wire::kUpdateFeedPath);
        m_update = std::make_shared<ClientUpdateController>(settings, std::make_shared<FakeProcessLauncher>());
    }
    void TearDown() override {
        m_page.reset();
        m_presets.reset();
        m_update.reset();
        ControllerHarness::TearDown();
    }

    // The page reads the device profile once; it is there before the test goes on.
    void openPage() {
        m_page = std::make_unique<SettingsPageState>(controller, m_update, devices, m_presets);
        (void)await(devices->getCurrentProfile());
        if (controller->hasStudioSession()) waitUntil([this] { return m_page->deviceId() != QStringLiteral("--"); });
    }

    std::shared_ptr<ClientUpdateController> m_update;
    // Null unless a test keeps presets with the preferences: the page then keeps its own.
    std::shared_ptr<ExportPresets> m_presets;
    std::unique_ptr<SettingsPageState> m_page;
};

// While an update downloads there is nothing to check: the button is off, and a check asked for
// anyway leaves the download alone.
TEST_F(SettingsPageTest, CheckIsOffWhileAnUpdateDownloads) {
    openPage();
    checkFeed();
    ASSERT_EQ(update().state(), UpdateState::available);
    EXPECT_TRUE(page().checkEnabled());

    ChangeSignals spies(&page());
    auto download = update().downloadAndInstall();
    ASSERT_EQ(update().state(), UpdateState::downloading);
    EXPECT_FALSE(page().checkEnabled());
    EXPECT_EQ(spies.count("checkEnabledChanged"), 1);
    EXPECT_EQ(page().updateStatus(), QStringLiteral("正在下载更新"));
    page().checkForUpdate();
    EXPECT_EQ(update().state(), UpdateState::downloading);

    await(std::move(download));
    EXPECT_EQ(update().state(), UpdateState::failed);
    EXPECT_TRUE(page().checkEnabled());
    EXPECT_EQ(page().updateStatus(), QStringLiteral("暂时无法检查"));
    EXPECT_EQ(page().updateMessage(), QStringLiteral("更新下载或安装失败，当前版本未受影响，请稍后重试。"));
}

// "打开日志文件夹": the folder is made if nothing was logged yet and handed to the file manager; a
// file manager that refuses is said so.
TEST_F(SettingsPageTest, OpensTheLogFolderOrSaysItCannot) {
    openPage();
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("logs"));
    auto opener = std::make_shared<FakeUrlOpener>();
    page().setLogFolder(folder, opener);
    EXPECT_EQ(page().logFolder(), folder);
    QSignalSpy messages(&page(), &PageState::messageShown);

    page().openLogFolder();
    EXPECT_EQ(opener->openedFolders, QStringList{folder});
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(messages.size(), 0);

    opener->accepts = false;
    page().openLogFolder();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first().toString(), QStringLiteral("无法打开日志文件夹。"));
}

// Each change signal against the change that should move its property: exactly the signals of
// the properties whose value moved fire, and a change that moves nothing shown fires none.
class SettingsSignalTest;
using SettingsSignalCase = SignalCase<SettingsSignalTest>;

class SettingsSignalTest : public SettingsPageTest, public ::testing::WithParamInterface<SettingsSignalCase> {
public:
    static void nothing(SettingsSignalTest&) {}
    static void signedIn(SettingsSignalTest& t) { t.signInHere(); }
    static void checked(SettingsSignalTest& t) { t.checkFeed(); }

protected:
    void configureFeed(local::Options& options) override {
        if (GetParam().service) GetParam().service(options);
    }
};

TEST_P(SettingsSignalTest, OnlyMovedPropertiesSignal) {
    GetParam().arrange(*this);
    openPage();
    ChangeSignals spies(&page());
    GetParam().act(*this);
    EXPECT_EQ(spies.fired(), GetParam().fired);
}

using SettingsSig = SettingsSignalTest;
// Signing in or out: the device lines, the phone, the balance and the engines' status. The
// stand-in names its engines as the page does without a session.
const std::set<std::string> kAccountSignals{"deviceNameChanged", "deviceIdChanged",  "systemVersionChanged",
                                            "phoneTextChanged",  "balanceTextChanged", "totalTextChanged",
                                            "engineStatusChanged"};
// Checking turns the button off and on again and hides the install button meanwhile.
const std::set<std::string> kOfferSignals{"updateStatusChanged",    "hasUpdateChanged",  "updateVersionChanged",
                                          "releaseNotesTextChanged", "checkEnabledChanged", "installVisibleChanged"};

INSTANTIATE_TEST_SUITE_P(Changes, SettingsSignalTest, ::testing::Values(
    SettingsSignalCase{"SignIn", SettingsSig::nothing, SettingsSig::signedIn, kAccountSignals},
    SettingsSignalCase{"Logout", SettingsSig::signedIn, [](SettingsSig& t) { await(t.account().logoutAccount()); },
                       kAccountSignals},
    SettingsSignalCase{"QuotaRefreshAfterRedeem",
                       [](SettingsSig& t) {
                           t.signInHere();
                           t.redeem();
                       },
                       [](SettingsSig& t) { await(t.account().refreshQuotaState()); },
                       {"balanceTextChanged", "totalTextChanged"}},
    SettingsSignalCase{"QuotaRefreshWithoutChange", SettingsSig::signedIn,
                       [](SettingsSig& t) { await(t.account().refreshQuotaState()); }, {}},
    SettingsSignalCase{"ServiceDown", SettingsSig::nothing,
                       [](SettingsSig& t) {
                           t.addFault("api/health", "status:503;times:1");
                           await(t.account().retryInitialization());
                       },
                       {"serviceHealthChanged", "serviceErrorChanged"}},
    SettingsSignalCase{"UpdateFound", SettingsSig::nothing, SettingsSig::checked, kOfferSignals},
    SettingsSignalCase{"RequiredUpdateFound", SettingsSig::nothing, SettingsSig::checked,
                       [] {
                           auto names = kOfferSignals;
                           names.insert("installTextChanged");
                           return names;
                       }(),
                       [](local::Options& o) { o.updateMandatory = true; }},
    SettingsSignalCase{"SameOfferAgain", SettingsSig::checked, SettingsSig::checked,
                       {"updateStatusChanged", "checkEnabledChanged", "installVisibleChanged"}},
    SettingsSignalCase{"DownloadFails", SettingsSig::checked, [](SettingsSig& t) { await(t.update().downloadAndInstall()); },
                       {"updateStatusChanged", "updateMessageChanged", "checkEnabledChanged", "installVisibleChanged"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- export presets ----

class ExportPresetSettingsTest : public SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        m_presets = std::make_shared<ExportPresets>(prefs);
        openPage();
        messages = std::make_unique<QSignalSpy>(&page(), &PageState::messageShown);
    }
    void TearDown() override {
        messages.reset();
        SettingsPageTest::TearDown();
    }

    ExportPresets& presets() { return *m_presets; }
    // A sound preset of the user's own: a tall 1080 × 1440 JPEG, cropped to fill, at most 2 MB.
    QVariantMap soundDraft(const QString& name = QStringLiteral("小红书 封面")) {
        QVariantMap draft = presets().newDraft();
        draft[QStringLiteral("name")] = name;
        draft[QStringLiteral("platform")] = QStringLiteral("xiaohongshu");
        draft[QStringLiteral("width")] = 1080;
        draft[QStringLiteral("height")] = 1440;
        draft[QStringLiteral("fit")] = QStringLiteral("crop");
        draft[QStringLiteral("background")] = QStringLiteral("#F5F5F5");
        draft[QStringLiteral("maxKilobytes")] = 2048;
        draft[QStringLiteral("minSide")] = 720;
        return draft;
    }
    // Saves and returns the new preset's id.
    QString saveNew(const QVariantMap& draft) {
        const QString refusal = page().savePreset(draft);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        const auto row = rowNamed(draft.value(QStringLiteral("name")).toString().trimmed());
        return row.value(QStringLiteral("id")).toString();
    }
    QVariantMap rowNamed(const QString& name) {
        KeyedListModel* list = page().exportPresets()->presetList();
        for (int i = 0; i < list->rowCount(); ++i) {
            if (list->at(i).value(QStringLiteral("name")).toString() == name) return list->at(i);
        }
        return {};
    }
    int rowCount() { return page().exportPresets()->presetList()->rowCount(); }
    QStringList shownMessages() const {
        QStringList texts;
        for (const auto& args : *messages) texts << args.at(0).toString();
        return texts;
    }
    // What another start of the program reads from the same preferences.
    std::optional<ExportPreset> storedPreset(const QString& id) const { return ExportPresets(prefs).find(id); }

    std::unique_ptr<QSignalSpy> messages;
};

// A new preset is listed with its summary, kept with the preferences as saved, and said so.
TEST_F(ExportPresetSettingsTest, SavedPresetIsListedAndKept) {
    const int builtIn = rowCount();
    const QString id = saveNew(soundDraft());
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(rowCount(), builtIn + 1);
    const QVariantMap row = rowNamed(QStringLiteral("小红书 封面"));
    EXPECT_EQ(row.value(QStringLiteral("platformLabel")).toString(), QStringLiteral("小红书"));
    EXPECT_EQ(row.value(QStringLiteral("summary")).toString(), QStringLiteral("1080 × 1440 · JPEG · ≤ 2 MB"));
    EXPECT_FALSE(row.value(QStringLiteral("builtIn")).toBool());
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("导出规格已保存。")});

    const auto stored = storedPreset(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("小红书 封面"));
    EXPECT_EQ(stored->platform, QStringLiteral("xiaohongshu"));
    EXPECT_EQ(stored->sizing, ExportSizing::box);
    EXPECT_EQ(stored->width, 1080);
    EXPECT_EQ(stored->height, 1440);
    EXPECT_EQ(stored->fit, ExportFit::crop);
    EXPECT_EQ(stored->background, QColor(0xf5, 0xf5, 0xf5));
    EXPECT_EQ(stored->maxBytes, 2048 * 1024);
    EXPECT_EQ(stored->minSide, 720);
    EXPECT_FALSE(stored->builtIn);
}

// A draft the presets refuse: the reason comes back word for word, nothing is stored, the list
// stays as it was and no saved message appears.
struct RefusedDraftCase {
    const char* name;
    std::function<void(QVariantMap&)> change;
    QString refusal;
};

class RefusedPresetTest : public ExportPresetSettingsTest, public ::testing::WithParamInterface<RefusedDraftCase> {};

TEST_P(RefusedPresetTest, ReasonShownNothingStored) {
    const int before = rowCount();
    QVariantMap draft = soundDraft();
    GetParam().change(draft);
    EXPECT_EQ(page().savePreset(draft), GetParam().refusal);
    EXPECT_EQ(rowCount(), before);
    EXPECT_FALSE(prefsStore->contains(QString::fromLatin1(ExportPresets::kPresetsKey)));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(QLatin1Char('|')).toStdString();
}

void setField(QVariantMap& draft, const char* key, const QVariant& value) { draft[QString::fromLatin1(key)] = value; }

INSTANTIATE_TEST_SUITE_P(Drafts, RefusedPresetTest, ::testing::Values(
    RefusedDraftCase{"ZeroWidth", [](QVariantMap& d) { setField(d, "width", 0); },
                     QStringLiteral("宽度需在 16 到 8000 像素之间。")},
    RefusedDraftCase{"EmptyWidthField", [](QVariantMap& d) { setField(d, "width", QString()); },
                     QStringLiteral("宽度需在 16 到 8000 像素之间。")},
    RefusedDraftCase{"ZeroLongestSide",
                     [](QVariantMap& d) {
                         setField(d, "sizing", QStringLiteral("longest_side"));
                         setField(d, "width", 0);
                     },
                     QStringLiteral("最长边需在 16 到 8000 像素之间。")},
    RefusedDraftCase{"CapBelow50Kilobytes", [](QVariantMap& d) { setField(d, "maxKilobytes", 49); },
                     QStringLiteral("文件大小上限需在 50 KB 到 100 MB 之间。")},
    RefusedDraftCase{"MinQualityAboveMax",
                     [](QVariantMap& d) {
                         setField(d, "minQuality", 90);
                         setField(d, "maxQuality", 80);
                     },
                     QStringLiteral("JPEG 质量需在 1 到 100 之间，且下限不高于上限。")},
    RefusedDraftCase{"BlankName", [](QVariantMap& d) { setField(d, "name", QStringLiteral("   ")); },
                     QStringLiteral("请填写规格名称。")},
    RefusedDraftCase{"NameOfABuiltInPreset", [](QVariantMap& d) { setField(d, "name", QStringLiteral(" 京东 主图 ")); },
                     QStringLiteral("已有同名的导出规格。")},
    RefusedDraftCase{"MinSideAboveTheShorterSide", [](QVariantMap& d) { setField(d, "minSide", 1200); },
                     QStringLiteral("最小尺寸需在 16 像素到 1080 像素之间。")},
    RefusedDraftCase{"BackgroundNotRgb", [](QVariantMap& d) { setField(d, "background", QStringLiteral("#fff")); },
                     QStringLiteral("背景色请填写 #rrggbb 形式的颜色值。")},
    RefusedDraftCase{"BackgroundByName", [](QVariantMap& d) { setField(d, "background", QStringLiteral("red")); },
                     QStringLiteral("背景色请填写 #rrggbb 形式的颜色值。")}),
    [](const auto& info) { return std::string(info.param.name); });

// Editing keeps the preset's id and place; a refused edit leaves the stored one as it was.
TEST_F(ExportPresetSettingsTest, EditKeepsTheId) {
    const QString id = saveNew(soundDraft());
    const QString other = saveNew(soundDraft(QStringLiteral("抖音 竖图")));
    const int count = rowCount();

    QVariantMap draft = presets().draftOf(id);
    EXPECT_EQ(draft.value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(draft.value(QStringLiteral("name")).toString(), QStringLiteral("小红书 封面"));
    draft[QStringLiteral("name")] = QStringLiteral("抖音 竖图");
    EXPECT_EQ(page().savePreset(draft), QStringLiteral("已有同名的导出规格。"));
    EXPECT_EQ(storedPreset(id)->name, QStringLiteral("小红书 封面"));

    draft[QStringLiteral("name")] = QStringLiteral("小红书 笔记");
    draft[QStringLiteral("sizing")] = QStringLiteral("width");
    draft[QStringLiteral("width")] = 1242;
    draft[QStringLiteral("format")] = QStringLiteral("png");
    EXPECT_EQ(page().savePreset(draft), QString());
    EXPECT_EQ(rowCount(), count);
    EXPECT_EQ(rowNamed(QStringLiteral("小红书 笔记")).value(QStringLiteral("id")).toString(), id);
    EXPECT_TRUE(rowNamed(QStringLiteral("小红书 封面")).isEmpty());
    // The user's own keep the order they were made in.
    KeyedListModel* list = presets().presetList();
    EXPECT_EQ(list->at(count - 2).value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(list->at(count - 1).value(QStringLiteral("id")).toString(), other);

    const auto stored = storedPreset(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("小红书 笔记"));
    EXPECT_EQ(stored->sizing, ExportSizing::width);
    EXPECT_EQ(stored->format, ExportFormat::png);
    EXPECT_EQ(stored->summary(), QStringLiteral("宽 1242 · PNG · ≤ 2 MB"));
}

// Removing one of the user's presets is said and kept; a built-in one stays, with the reason.
TEST_F(ExportPresetSettingsTest, RemovesOwnPresetsOnly) {
    const QString id = saveNew(soundDraft());
    const int count = rowCount();
    messages->clear();

    EXPECT_EQ(page().removePreset(id), QString());
    EXPECT_EQ(rowCount(), count - 1);
    EXPECT_FALSE(storedPreset(id).has_value());
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("导出规格已删除。")});

    messages->clear();
    EXPECT_EQ(page().removePreset(QStringLiteral("taobao-main")), QStringLiteral("内置导出规格不能删除。"));
    EXPECT_FALSE(rowNamed(QStringLiteral("淘宝/天猫 主图")).isEmpty());
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("内置导出规格不能删除。")});
    EXPECT_EQ(page().removePresetQuestion(QStringLiteral("小红书 封面")), QStringLiteral("删除导出规格“小红书 封面”？"));
}

// A built-in preset is copied into a new one of the user's own under "… 副本"; the original has
// nothing to copy.
TEST_F(ExportPresetSettingsTest, CopyingABuiltInMakesANewPreset) {
    EXPECT_TRUE(page().presetCopyable(QStringLiteral("amazon-main")));
    EXPECT_FALSE(page().presetCopyable(QString::fromLatin1("original")));
    const QString own = saveNew(soundDraft());
    EXPECT_FALSE(page().presetCopyable(own));

    const QVariantMap copy = presets().draftOf(QStringLiteral("amazon-main"));
    EXPECT_EQ(copy.value(QStringLiteral("id")).toString(), QString());
    EXPECT_EQ(copy.value(QStringLiteral("name")).toString(), QStringLiteral("亚马逊 主图 副本"));
    EXPECT_EQ(copy.value(QStringLiteral("minQuality")).toInt(), 70);
    EXPECT_EQ(copy.value(QStringLiteral("maxKilobytes")).toInt(), 10 * 1024);

    const QString id = saveNew(copy);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, QStringLiteral("amazon-main"));
    const auto stored = storedPreset(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->builtIn);
    EXPECT_EQ(stored->summary(), QStringLiteral("2000 × 2000 · JPEG · ≤ 10 MB"));
    EXPECT_EQ(stored->maxQuality, 95);

    // The original starts an empty preset.
    EXPECT_EQ(presets().draftOf(QString::fromLatin1("original")).value(QStringLiteral("name")).toString(), QString());
}

// The cap is typed in kilobytes and read back in megabytes beside the field.
TEST_F(ExportPresetSettingsTest, CapReadsInMegabytes) {
    for (const auto& [kilobytes, shown] : {std::pair{"3072", "3 MB"}, std::pair{"1536", "1.5 MB"},
                                           std::pair{"1000", "0.98 MB"}, std::pair{"50", "0.05 MB"},
                                           std::pair{"", ""}, std::pair{"-5", ""}}) {
        EXPECT_EQ(page().megabytesText(QString::fromLatin1(kilobytes)), QString::fromLatin1(shown)) << kilobytes;
    }
}

}  // namespace
}  // namespace kestrova::testkit
