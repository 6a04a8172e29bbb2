// The update check, download, verification and hand-over against the stand-in's update host over
// HTTPS, with a certificate made for the test and trusted by nothing else; and the hand-over script
// itself, run for real.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

#include "core/network/wire_contract.h"
#include "core/platform/installer_handover.h"
#include "core/platform/process_launcher.h"
#include "features/update/application/client_update_controller.h"
#include "kestrova/local_service.h"
#include "support/change_signals.h"
#include "support/fakes.h"
#include "support/signing_key.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using testkit::await;
using State = ClientUpdateController::UpdateState;

// A certificate for 127.0.0.1, made once for the whole run.
struct TestCertificate {
    // Declared first so the folder exists before the constructor asks keyFile() and certFile() for
    // paths in it. The directory and both PEM files go when the object is destroyed.
    QTemporaryDir folder;
    bool made = false;
    // Runs openssl to its end inside the constructor, so whoever gets the object finds either both
    // files in place or made still false.
    TestCertificate() {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), certFile()});
        // waitForFinished() is false when openssl cannot be started or takes more than 60 seconds,
        // so the exit code is read only from a run that really ended.
        made = openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }
    QString certFile() const { return folder.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return folder.filePath(QStringLiteral("key.pem")); }
    // Built on the first call and kept until the process ends, so the cost of an RSA key is paid
    // once and not per test.
    static TestCertificate& shared() {
        static TestCertificate certificate;
        return certificate;
    }
};

// The bytes the service offers as its installer. Tests compare the downloaded file with them.
const QByteArray kInstaller = QByteArrayLiteral("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/installed\"\nexit 0\n");

class UpdateFixture : public ::testing::Test {
protected:
    // Starts the service and fills the settings from it; a test then calls make() for the
    // controller. A skip leaves here early with service still null, which TearDown() has to allow
    // for.
    void SetUp() override {
        auto& certificate = TestCertificate::shared();
        if (!certificate.made) GTEST_SKIP() << "openssl could not make a test certificate";
        local::Options options;
        options.tlsCertFile = certificate.certFile().toStdString();
        options.tlsKeyFile = certificate.keyFile().toStdString();
        options.updateVersion = "0.3.3";
        options.installerContent = kInstaller.toStdString();
        // Runs after the defaults, so a case can override them, and before the service is
        // constructed from the options.
        configure(options);
        service = std::make_unique<local::LocalService>(options);
        service->start();
        settings.currentVersion = QStringLiteral("0.3.2");
        // Needs the started service, because the feed's address is built on the origin it reports.
        settings.feedUrl = QString::fromStdString(service->origin()) + QString::fromLatin1(wire::kUpdateFeedPath);
        // The certificate is self-signed, so it has to be handed to the client as trusted. Without
        // it the check fails, as UntrustedCertificateFailsTheCheck shows.
        settings.extraCertificates = QSslCertificate::fromPath(certificate.certFile());
        settings.temporaryFolder = temp.path();
        // Fixed to the shell variant, so the tests can expect /bin/sh and run-installer.sh.
        settings.handOverKind = HandOverKind::posixShell;
        settings.applicationPath = QStringLiteral("/opt/kestrova/kestrova-studio");
        // Kept short so that tests waiting for the exit, or for its absence, finish quickly.
        settings.exitDelay = std::chrono::milliseconds(20);
        // fromPath() gives an empty list for a file it cannot read; each check would then fail for
        // want of trust and hide the real cause.
        ASSERT_FALSE(settings.extraCertificates.isEmpty());
    }
    // The controller goes first, then events already queued are delivered, and only then does the
    // service stop, so the client side is gone before its server.
    void TearDown() override {
        controller.reset();
        QCoreApplication::processEvents();
        if (service) service->stop();
    }
    // The hook for feed variants. It is called from SetUp(), when a parameterised fixture can
    // already use GetParam().
    virtual void configure(local::Options&) {}

    // Changes to settings belong before this call, since the controller is constructed from them
    // here. A second call destroys the first controller and leaves earlier references dangling.
    ClientUpdateController& make() {
        controller = std::make_unique<ClientUpdateController>(settings, launcher);
        return *controller;
    }

    QTemporaryDir temp;
    std::unique_ptr<local::LocalService> service;
    ClientUpdateController::Settings settings;
    // Shared with the controller, so a test can read afterwards what was started and which exit
    // code was asked for.
    std::shared_ptr<testkit::FakeProcessLauncher> launcher = std::make_shared<testkit::FakeProcessLauncher>();
    std::unique_ptr<ClientUpdateController> controller;
};

// What the feed offers and what the check makes of it.
struct FeedCase {
    const char* name;
    // Edits the service's options before it starts; an empty body keeps the fixture's offer of
    // 0.3.3 to a 0.3.2 client.
    std::function<void(local::Options&)> feed;
    State state;
    // Expected of both requiresUpdate() and blocking(), which agree after a check.
    bool required;
};
// Lets GoogleTest print a failing case by its name. It is found by argument-dependent lookup, so
// it must stay in the namespace of the type.
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class UpdateCheckTest : public UpdateFixture, public ::testing::WithParamInterface<FeedCase> {
    void configure(local::Options& options) override { GetParam().feed(options); }
};

// The false passed to the check makes it a non-silent one, so a failure must also leave a message.
// The other outcomes must leave none.
TEST_P(UpdateCheckTest, ReadsTheFeedOverHttps) {
    auto& c = make();
    await(c.checkForUpdate(false));
    EXPECT_EQ(c.state(), GetParam().state);
    EXPECT_EQ(c.requiresUpdate(), GetParam().required);
    EXPECT_EQ(c.blocking(), GetParam().required);
    EXPECT_EQ(c.hasUpdate(), GetParam().state == State::available);
    if (GetParam().state == State::failed) EXPECT_EQ(c.messageText(), QStringLiteral("暂时无法检查更新，请稍后重试。"));
    else EXPECT_TRUE(c.messageText().isEmpty());
}

// The client is 0.3.2. A mandatory flag on 0.3.2 has no effect because nothing newer is offered. A
// minimum of 0.3.3 is above the client and makes the update required, while a minimum of 0.3.2 is
// met and does not. A digest of 63 digits is one short of SHA-256's 64 and fails the whole check,
// whereas upper-case digits are accepted.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateCheckTest, ::testing::Values(
    FeedCase{"Newer", [](local::Options&) {}, State::available, false},
    FeedCase{"SameVersionMandatory", [](local::Options& o) { o.updateVersion = "0.3.2"; o.updateMandatory = true; }, State::latest, false},
    FeedCase{"Older", [](local::Options& o) { o.updateVersion = "0.3.1"; }, State::latest, false},
    FeedCase{"Mandatory", [](local::Options& o) { o.updateMandatory = true; }, State::available, true},
    FeedCase{"MinimumAboveCurrent", [](local::Options& o) { o.updateMinimumVersion = "0.3.3"; }, State::available, true},
    FeedCase{"MinimumAtCurrent", [](local::Options& o) { o.updateMinimumVersion = "0.3.2"; }, State::available, false},
    FeedCase{"UpperCaseSha256", [](local::Options& o) { o.updateChecksum = std::string(64, 'A'); }, State::available, false},
    FeedCase{"Sha256Of63Digits", [](local::Options& o) { o.updateChecksum = std::string(63, 'a'); }, State::failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

class UpdateTest : public UpdateFixture {};

// Three checks on one controller: one that finds the update, then two that fail, first silently
// and then aloud.
TEST_F(UpdateTest, SilentCheckFailsQuietlyAndKeepsTheOfferedUpdate) {
    auto& c = make();
    await(c.checkForUpdate(true));
    ASSERT_EQ(c.state(), State::available);
    // With the service gone the next checks have nothing to connect to.
    service->stop();
    await(c.checkForUpdate(true));
    EXPECT_EQ(c.state(), State::failed);
    // Silent suppresses only the message; the state and its label still show the failure, and the
    // version found earlier stays.
    EXPECT_FALSE(c.message());
    EXPECT_EQ(c.updateVersion(), QStringLiteral("0.3.3"));
    EXPECT_EQ(c.statusLabel(), QStringLiteral("暂时无法检查"));
    await(c.checkForUpdate(false));
    EXPECT_EQ(c.messageText(), QStringLiteral("暂时无法检查更新，请稍后重试。"));
}

TEST_F(UpdateTest, UntrustedCertificateFailsTheCheck) {
    // Must come before make(), so that the controller is built without the extra trust.
    settings.extraCertificates.clear();
    auto& c = make();
    await(c.checkForUpdate(false));
    EXPECT_EQ(c.state(), State::failed);
}

// Follows one update from the feed to the exit request, then inspects what was left on disk and
// what the launcher was told to run.
TEST_F(UpdateTest, MatchingDownloadIsHandedOverAndTheProgramExits) {
    auto& c = make();
    await(c.checkForUpdate(true));
    QList<double> progress;
    // progress() is optional, so a change to no value is skipped and only real fractions are
    // collected.
    QObject::connect(&c, &ClientUpdateController::progressChanged, [&] {
        if (c.progress()) progress.append(*c.progress());
    });
    await(c.downloadAndInstall());
    // The exit comes after exitDelay, possibly later than the end of the awaited call, so the
    // event loop has to keep running here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher->exitCode.has_value(); }, 5000));
    EXPECT_EQ(*launcher->exitCode, 0);
    EXPECT_EQ(c.messageText(), QStringLiteral("安装包已验证，客户端将退出并完成更新。"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), 0.0);
    EXPECT_EQ(progress.last(), 1.0);

    // A fresh folder only this user can enter, holding the verified installer and the script.
    const QFileInfo folder(c.downloadFolder());
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("kestrova-update-")));
    EXPECT_EQ(folder.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    // Masks out the owner's and current user's bits; whatever remains belongs to group or others.
    // Mode 0700 leaves nothing, while 0750 would leave group read and execute and fail.
    EXPECT_EQ(folder.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
              QFileDevice::Permissions());
    const QString installer = folder.absoluteFilePath() + QStringLiteral("/update-installer");
    QFile file(installer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kInstaller);
    EXPECT_TRUE(file.permissions() & QFileDevice::ExeOwner);

    ASSERT_EQ(launcher->started.size(), 1);
    EXPECT_EQ(launcher->started[0].first, QStringLiteral("/bin/sh"));
    // After the script come its own arguments: the installer, the program to start again and the
    // id of the process to wait for.
    EXPECT_EQ(launcher->started[0].second,
              (QStringList{folder.absoluteFilePath() + QStringLiteral("/run-installer.sh"), installer,
                           QStringLiteral("/opt/kestrova/kestrova-studio"), QStringLiteral("4242")}));
    EXPECT_TRUE(QFile::exists(folder.absoluteFilePath() + QStringLiteral("/run-installer.sh")));
}

// Sixty-four hex digits pass the feed check, so the mismatch can come to light only once the bytes
// have been downloaded.
class TamperedInstallerTest : public UpdateFixture {
    // The feed names a well-formed digest of other bytes.
    void configure(local::Options& o) override { o.updateChecksum = std::string(64, 'b'); }
};

TEST_F(TamperedInstallerTest, HashMismatchFailsAndStartsNothing) {
    auto& c = make();
    await(c.checkForUpdate(true));
    ASSERT_EQ(c.state(), State::available);
    await(c.downloadAndInstall());
    // Three times the 20 ms exitDelay, so an exit scheduled by mistake would have happened before
    // the launcher is examined.
    QTest::qWait(60);
    EXPECT_EQ(c.state(), State::failed);
    EXPECT_EQ(c.messageText(), QStringLiteral("更新下载或安装失败，当前版本未受影响，请稍后重试。"));
    EXPECT_FALSE(c.progress());
    EXPECT_TRUE(launcher->started.isEmpty());
    EXPECT_FALSE(launcher->exitCode);
    // The rejected bytes must not remain under the name an installer is started from.
    EXPECT_FALSE(QFile::exists(c.downloadFolder() + QStringLiteral("/update-installer")));
    EXPECT_EQ(c.statusLabel(), QStringLiteral("暂时无法检查"));
}

struct AddressCase {
    const char* name;
    const char* origin;  // what the feed's address names instead of the feed's own origin
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

// Points the download at another origin while the feed itself stays valid, and counts installer
// requests that reach the service.
class RefusedAddressTest : public UpdateFixture, public ::testing::WithParamInterface<AddressCase> {
protected:
    void configure(local::Options& o) override {
        o.updateDownloadOrigin = GetParam().origin;
        // The callback captures the fixture, so the service has to be stopped in TearDown(), while
        // the counter still exists.
        o.onAnswered = [this](const std::string&, const std::string& path, int, std::size_t) {
            if (path.ends_with(".exe")) ++installerRequests;
        };
    }
    // Atomic so that the callback may count on a different thread from the one reading it.
    std::atomic<int> installerRequests = 0;
};

TEST_P(RefusedAddressTest, IsNeverFetched) {
    auto& c = make();
    await(c.checkForUpdate(true));
    // The check accepts such an entry; the address is judged only when the download is asked for.
    ASSERT_EQ(c.state(), State::available);
    await(c.downloadAndInstall());
    EXPECT_EQ(c.state(), State::failed);
    EXPECT_EQ(c.messageText(), QStringLiteral("更新下载地址校验失败。"));
    // No folder has been made, so the refusal comes before any preparation for a download.
    EXPECT_TRUE(c.downloadFolder().isEmpty());
    EXPECT_TRUE(launcher->started.isEmpty());
    EXPECT_EQ(installerRequests, 0);
}

// The look-alike begins with the real host's text, so a prefix comparison would accept it. In the
// last case the real host is only user info, because the host of a URL is what follows the @.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedAddressTest, ::testing::Values(
    AddressCase{"PlainHttp", "http://127.0.0.1:1"},
    AddressCase{"OtherHost", "https://downloads.zorlet.example"},
    AddressCase{"HostLookAlike", "https://127.0.0.1.zorlet.example"},
    AddressCase{"UserInfoTrick", "https://127.0.0.1@evil.example"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each change signal against the action that should move its property: exactly the signals of
// the properties whose value moved fire, and an action that moves nothing fires none.
class UpdateSignalTest;
using UpdateSignalCase = testkit::SignalCase<UpdateSignalTest>;

// The helpers are public because the case table's functions act on the fixture from outside it.
class UpdateSignalTest : public UpdateFixture, public ::testing::WithParamInterface<UpdateSignalCase> {
public:
    // Valid only after make(), which the test body calls first.
    ClientUpdateController& c() { return *controller; }
    void check(bool silent = false) { await(controller->checkForUpdate(silent)); }
    void install() { await(controller->downloadAndInstall()); }
    // For cases whose action starts from a fresh controller.
    static void nothing(UpdateSignalTest&) {}
    static void checkFeed(UpdateSignalTest& t) { t.check(); }

protected:
    void configure(local::Options& options) override { GetParam().service(options); }
};

TEST_P(UpdateSignalTest, OnlyMovedPropertiesSignal) {
    make();
    GetParam().arrange(*this);
    // Attached after the arranging step, so signals from that step are not counted against the
    // action.
    testkit::ChangeSignals spies(&c());
    GetParam().act(*this);
    // An exact comparison: an unexpected signal fails the case just as a missing one does.
    EXPECT_EQ(spies.fired(), GetParam().fired);
}

using Upd = UpdateSignalTest;
const auto kNewer = [](local::Options&) {};
const auto kRequired = [](local::Options& o) { o.updateMandatory = true; };
const auto kUnusable = [](local::Options& o) { o.updateChecksum = std::string(63, 'a'); };
// Passes the feed check and is refused only on install, so cases can arrange an offer first.
const auto kPlainHttpInstaller = [](local::Options& o) { o.updateDownloadOrigin = "http://127.0.0.1:1"; };
const std::set<std::string> kOfferSignals{"stateChanged",         "statusLabelChanged", "hasUpdateChanged",
                                          "updateVersionChanged", "releaseNotesChanged", "gateNotesChanged"};
// No offer signal is listed, and the tampered case uses this set too: a failed download leaves
// hasUpdate() and the offered version as they were.
const std::set<std::string> kDownloadSignals{"stateChanged", "statusLabelChanged", "downloadingChanged",
                                             "gateButtonTextChanged", "progressChanged", "messageChanged"};
void installUpdate(Upd& t) { t.install(); }

// Each row gives the arranging step, the action, the expected signals and the feed. A refused
// address on a required update also moves blocking but not requiresUpdate, so the gate comes down
// while the update stays required.
INSTANTIATE_TEST_SUITE_P(Actions, UpdateSignalTest, ::testing::Values(
    UpdateSignalCase{"NewerFound", Upd::nothing, Upd::checkFeed, kOfferSignals, kNewer},
    UpdateSignalCase{"RequiredFound", Upd::nothing, Upd::checkFeed,
                     [] {
                         auto names = kOfferSignals;
                         names.insert({"requiresUpdateChanged", "blockingChanged"});
                         return names;
                     }(),
                     kRequired},
    // Checking in between changes the state and its label, and nothing of the offer.
    UpdateSignalCase{"SameOfferAgain", Upd::checkFeed, Upd::checkFeed, {"stateChanged", "statusLabelChanged"}, kNewer},
    UpdateSignalCase{"AlreadyLatest", Upd::nothing, Upd::checkFeed, {"stateChanged", "statusLabelChanged"},
                     [](local::Options& o) { o.updateVersion = "0.3.2"; }},
    UpdateSignalCase{"UnusableEntry", Upd::nothing, Upd::checkFeed,
                     {"stateChanged", "statusLabelChanged", "messageChanged"}, kUnusable},
    UpdateSignalCase{"UnusableEntrySilently", Upd::nothing, [](Upd& t) { t.check(true); },
                     {"stateChanged", "statusLabelChanged"}, kUnusable},
    UpdateSignalCase{"AddressRefused", Upd::checkFeed, installUpdate, {"stateChanged", "statusLabelChanged", "messageChanged"},
                     kPlainHttpInstaller},
    UpdateSignalCase{"RequiredAddressRefused", Upd::checkFeed, installUpdate,
                     {"stateChanged", "statusLabelChanged", "messageChanged", "blockingChanged"},
                     [](local::Options& o) {
                         // The two edits touch different options, so together they give a
                         // mandatory update with a refused address.
                         kRequired(o);
                         kPlainHttpInstaller(o);
                     }},
    UpdateSignalCase{"Installed", Upd::checkFeed, installUpdate, kDownloadSignals, kNewer},
    // From the offer to the download the gate stays up.
    UpdateSignalCase{"RequiredInstalled", Upd::checkFeed, installUpdate, kDownloadSignals, kRequired},
    UpdateSignalCase{"TamperedInstaller", Upd::checkFeed, installUpdate, kDownloadSignals,
                     [](local::Options& o) { o.updateChecksum = std::string(64, 'b'); }}),
    [](const auto& info) { return std::string(info.param.name); });

// sameKey matters only when clientChecks is set; it decides whether the client holds the signer's
// public key or an unrelated one.
struct SignatureCase {
    const char* name;
    bool serviceSigns;
    bool clientChecks;
    bool sameKey;
    State state;
};
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class SignedFeedTest : public UpdateFixture, public ::testing::WithParamInterface<SignatureCase> {
protected:
    // Runs within SetUp(), after both key pairs were constructed as members. The client's key is
    // only noted here; the test body puts it into the settings.
    void configure(local::Options& o) override {
        if (GetParam().serviceSigns) o.updateSigningKey = maker.privateKey.toStdString();
        if (GetParam().clientChecks) settingsKey = GetParam().sameKey ? maker.publicKey : other.publicKey;
    }
    testkit::SigningKey maker;
    testkit::SigningKey other;
    QString settingsKey;
};

TEST_P(SignedFeedTest, ChecksTheSignatureOnlyWhenBuiltWithAKey) {
    // Has to precede make(). Without clientChecks no key was noted, and a signed feed is then
    // accepted like an unsigned one.
    settings.publicKey = settingsKey;
    auto& c = make();
    await(c.checkForUpdate(true));
    EXPECT_EQ(c.state(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignedFeedTest, ::testing::Values(
    SignatureCase{"SignedAndChecked", true, true, true, State::available},
    SignatureCase{"SignedByAnotherKey", true, true, false, State::failed},
    SignatureCase{"UnsignedButChecked", false, true, true, State::failed},
    SignatureCase{"SignedNotChecked", true, false, false, State::available},
    SignatureCase{"NeitherSignedNorChecked", false, false, false, State::available}),
    [](const auto& info) { return std::string(info.param.name); });

// The hand-over script itself: waits for the process, runs the installer, starts the program again.
struct ScriptCase {
    const char* name;
    int installerExit;
    bool restarted;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// Needs no service or certificate, so it does not build on UpdateFixture.
class HandOverScriptTest : public ::testing::TestWithParam<ScriptCase> {};

// Returns void because ASSERT_TRUE needs that; a failed open ends only this helper, not the
// calling test. The owner's execute bit lets the file be run directly.
void writeScript(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_P(HandOverScriptTest, WaitsRunsTheInstallerAndRestarts) {
    if (!QFile::exists(QStringLiteral("/bin/sh"))) GTEST_SKIP() << "no /bin/sh";
    QTemporaryDir folder;
    // Spaces and quotes in the paths must reach the programs unchanged.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("it's a \"dir\"")));
    const QString dir = folder.filePath(QStringLiteral("it's a \"dir\""));
    const QString installer = dir + QStringLiteral("/update-installer");
    const QString application = dir + QStringLiteral("/kestrova studio");
    // This installer writes each argument on its own line to a file beside itself, then ends with
    // the case's code, for example "exit 3".
    writeScript(installer, QByteArrayLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\nexit ") +
                               QByteArray::number(GetParam().installerExit) + "\n");
    writeScript(application, QByteArrayLiteral("#!/bin/sh\ntouch \"$(dirname \"$0\")/restarted\"\n"));

    QProcess running;  // stands for the program that is about to exit
    running.start(QStringLiteral("sleep"), {QStringLiteral("1")});
    ASSERT_TRUE(running.waitForStarted());
    SystemProcessLauncher launcher;
    // Uses the real launcher with the id of the sleep process, so the script waits for a process
    // the test controls.
    launchInstaller(launcher, HandOverKind::posixShell, installer, application, running.processId());
    const QString script = dir + QStringLiteral("/run-installer.sh");

    // Nothing runs while the program lives.
    QTest::qWait(300);
    // Shows that the one-second sleep outlived the 300 ms wait; otherwise the missing args file
    // would prove nothing.
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/args")));
    ASSERT_TRUE(running.waitForFinished(5000));

    // The script deletes itself last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(script); }, 10000));
    QFile args(dir + QStringLiteral("/args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The text ends with a newline, so the split leaves an empty last part that has to be dropped
    // before comparing.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), silentInstallSwitches());
    if (GetParam().restarted) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/restarted")); }, 5000));
    } else {
        // Absence cannot be waited for, so the program gets a little time in which a wrong restart
        // would show.
        QTest::qWait(300);
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/restarted")));
    }
}

// A failed installer, here with code 3, must not lead to a restart.
INSTANTIATE_TEST_SUITE_P(Cases, HandOverScriptTest, ::testing::Values(
    ScriptCase{"InstallerSucceeds", 0, true},
    ScriptCase{"InstallerFails", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova
