// The settings page's state against the stand-in: which of its change signals each change of the
// account or the update check fires, and the update check's button while an update downloads.
#include "core/network/wire_contract.h"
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
        m_update.reset();
        ControllerHarness::TearDown();
    }

    // The page reads the device profile once; it is there before the test goes on.
    void openPage() {
        m_page = std::make_unique<SettingsPageState>(controller, m_update, devices);
        (void)await(devices->getCurrentProfile());
        if (controller->hasStudioSession()) waitUntil([this] { return m_page->deviceId() != QStringLiteral("--"); });
    }

    std::shared_ptr<ClientUpdateController> m_update;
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

}  // namespace
}  // namespace kestrova::testkit
