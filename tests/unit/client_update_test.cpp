// The update feed entry, version order, the usable-entry rule, signatures and the hand-over command.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/errors/app_error.h"
#include "core/platform/installer_handover.h"
#include "features/update/domain/client_update.h"
#include "support/fakes.h"
#include "support/signing_key.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// The sign is the expected order of a against b: -1 for older, 0 for equal, 1 for newer.
struct VersionCase {
    const char* a;
    const char* b;
    int sign;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }

class CompareVersionsTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CompareVersionsTest, OrdersAsDottedNumbers) {
    const auto& c = GetParam();
    const int result = compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    // Only the sign of the result is compared, so compareVersions may return any magnitude: 7
    // becomes 1 - 0 = 1, and -7 becomes 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    // Swapping the arguments must flip the sign, which catches a comparison that treats its two
    // sides differently.
    const int reverse = compareVersions(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
}

// Missing pieces count as 0, so 0.3 is older than 0.3.2 and v1.2 equals 1.2.0. Pieces compare as
// numbers: 10 is above 9, though as text "10" sorts first. What follows a hyphen or plus does not
// count, so a beta equals its release. 2147483648 is one more than a signed 32-bit integer holds,
// so the pieces need a wider type.
INSTANTIATE_TEST_SUITE_P(Cases, CompareVersionsTest, ::testing::Values(
    VersionCase{"v1.2", "1.2.0", 0},
    VersionCase{"1.10", "1.9", 1},
    VersionCase{"1.2.3-beta", "1.2.3", 0},
    VersionCase{"1.2.3+build.7", "1.2.3", 0},
    VersionCase{" 0.3.3 ", "0.3.2", 1},
    VersionCase{"0.3.2", "0.3.2", 0},
    VersionCase{"0.3", "0.3.2", -1},
    VersionCase{"1.x.5", "1.0.5", 0},          // a piece that is not a number counts as 0
    VersionCase{"V1.0", "1.0", -1},            // only a lower-case v is dropped: "V1" is not a number
    VersionCase{"", "0", 0},
    VersionCase{"99999999999999999999", "1", -1},  // too big to read: 0
    VersionCase{"2147483648.0", "0.1", 1}));       // far apart: the sign stays right

// The baseline carries just what isUsable asks for. Each case below starts from a new copy and
// changes at most one field, so a false result points to a single rule.
ClientUpdate usable() {
    ClientUpdate u;
    u.version = QStringLiteral("0.3.3");
    u.downloadUrl = QStringLiteral("https://www.zorlet.example/setup.exe");
    u.sha256 = QString(64, QLatin1Char('a'));
    return u;
}

struct UsableCase {
    const char* name;
    std::function<void(ClientUpdate&)> change;
    bool usable;
};
// A std::function has no readable form, so failure lines show the case's name instead.
void PrintTo(const UsableCase& c, std::ostream* os) { *os << c.name; }

class IsUsableTest : public ::testing::TestWithParam<UsableCase> {};

TEST_P(IsUsableTest, NeedsVersionAddressAndSha256) {
    ClientUpdate u = usable();
    GetParam().change(u);
    EXPECT_EQ(isUsable(u), GetParam().usable);
}

// The digest must be exactly 64 hex digits in either letter case. The line break has its own row
// because a pattern ending in $ would also match just before a final newline.
INSTANTIATE_TEST_SUITE_P(Cases, IsUsableTest, ::testing::Values(
    UsableCase{"complete", [](ClientUpdate&) {}, true},
    UsableCase{"upper-case sha256", [](ClientUpdate& u) { u.sha256 = QString(64, QLatin1Char('F')); }, true},
    UsableCase{"63 digits", [](ClientUpdate& u) { u.sha256.chop(1); }, false},
    UsableCase{"65 digits", [](ClientUpdate& u) { u.sha256 += QLatin1Char('a'); }, false},
    UsableCase{"not hex", [](ClientUpdate& u) { u.sha256[3] = QLatin1Char('g'); }, false},
    UsableCase{"trailing line break", [](ClientUpdate& u) { u.sha256 += QLatin1Char('\n'); }, false},
    UsableCase{"no address", [](ClientUpdate& u) { u.downloadUrl.clear(); }, false},
    UsableCase{"no version", [](ClientUpdate& u) { u.version.clear(); }, false}));

// Entries of release_notes that are not text are skipped, leaving two of the four. The digest "AB"
// is read as it stands although isUsable would refuse it: reading checks types, not whether the
// entry can be used.
TEST(ClientUpdateJson, ReadsEveryFieldAndKeepsOnlyTextNotes) {
    const auto u = ClientUpdate::fromJson(Json::parse(R"({
        "version": "0.3.3", "minimum_supported_version": "0.3.1", "mandatory": true,
        "download_url": "https://h/x.exe", "sha256": "AB", "release_notes": ["一", 2, null, "二"],
        "size": 12, "signature": "c2ln"})"));
    EXPECT_EQ(u.version, QStringLiteral("0.3.3"));
    EXPECT_EQ(u.minimumSupportedVersion, QStringLiteral("0.3.1"));
    EXPECT_TRUE(u.mandatory);
    EXPECT_EQ(u.downloadUrl, QStringLiteral("https://h/x.exe"));
    EXPECT_EQ(u.sha256, QStringLiteral("AB"));
    EXPECT_EQ(u.releaseNotes, (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
    EXPECT_EQ(u.signature, QStringLiteral("c2ln"));

    // A release_notes that is not a list gives an empty list and does not throw, unlike a wrong
    // type in the fields tested further down. A null minimum version leaves the optional unset.
    const auto bare = ClientUpdate::fromJson(Json::parse(R"({"release_notes": "not a list", "minimum_supported_version": null})"));
    EXPECT_TRUE(bare.version.isEmpty());
    EXPECT_FALSE(bare.minimumSupportedVersion);
    EXPECT_FALSE(bare.mandatory);
    EXPECT_TRUE(bare.releaseNotes.isEmpty());
}

class ClientUpdateWrongTypeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ClientUpdateWrongTypeTest, FailsTheReading) {
    EXPECT_THROW((void)ClientUpdate::fromJson(Json::parse(GetParam())), DecodingError);
}

// The text "true" is not accepted as a boolean, and the last two bodies fail because they are not
// objects.
INSTANTIATE_TEST_SUITE_P(Cases, ClientUpdateWrongTypeTest, ::testing::Values(
    R"({"version": 3})", R"({"minimum_supported_version": 1})", R"({"mandatory": "true"})",
    R"({"download_url": ["x"]})", R"({"sha256": 5})", R"({"signature": {}})", R"([])", R"("text")"));

TEST(FeedSignature, AcceptsOnlyTheMakersSignatureOverTheInstalledFields) {
    const testkit::SigningKey maker;
    const testkit::SigningKey other;
    ClientUpdate u = usable();
    // The text is signed before the signature is stored in u and verified afterwards, so
    // signedText() must not depend on the signature field.
    u.signature = maker.sign(u.signedText());
    EXPECT_TRUE(verifyEd25519(u.signedText(), u.signature, maker.publicKey));
    EXPECT_FALSE(verifyEd25519(u.signedText(), u.signature, other.publicKey));

    // Every field that decides what is installed is covered.
    for (const auto& change : std::vector<std::function<void(ClientUpdate&)>>{
             [](ClientUpdate& x) { x.version = QStringLiteral("9.9.9"); },
             [](ClientUpdate& x) { x.downloadUrl += QLatin1Char('x'); },
             [](ClientUpdate& x) { x.sha256 = QString(64, QLatin1Char('b')); },
             [](ClientUpdate& x) { x.mandatory = true; },
             [](ClientUpdate& x) { x.minimumSupportedVersion = QStringLiteral("0.3.3"); }}) {
        // Each change works on a new copy that keeps the original signature, so verification can
        // fail only because of the one field changed. A field added to what is installed needs an
        // entry in this list.
        ClientUpdate tampered = u;
        change(tampered);
        EXPECT_FALSE(verifyEd25519(tampered.signedText(), u.signature, maker.publicKey));
    }
    // The digest's letter case does not matter, as when comparing it.
    ClientUpdate upper = u;
    // signedText() has to bring the digest to one letter case, otherwise the same digest in
    // capitals would fail against the signature made over small letters.
    upper.sha256 = u.sha256.toUpper();
    EXPECT_TRUE(verifyEd25519(upper.signedText(), u.signature, maker.publicKey));

    // Malformed input gives false and not an exception: an empty signature, one that is not
    // base64, and a key that is too short. Eight base64 characters hold at most 6 bytes, while an
    // Ed25519 public key has 32.
    EXPECT_FALSE(verifyEd25519(u.signedText(), QString(), maker.publicKey));
    EXPECT_FALSE(verifyEd25519(u.signedText(), QStringLiteral("not base64!"), maker.publicKey));
    EXPECT_FALSE(verifyEd25519(u.signedText(), u.signature, QStringLiteral("c2hvcnQ=")));
}

TEST(HandOver, PowerShellGetsTheScriptAndArgumentsInOrder) {
    const auto command = handOverCommand(HandOverKind::powershell, QStringLiteral("C:/Temp/kestrova-update-ab/update-installer.exe"),
                                         QStringLiteral("C:\\Program Files\\Kestrova Studio\\kestrova-studio.exe"), 4242);
    EXPECT_EQ(command.program, QStringLiteral("powershell.exe"));
    // PowerShell hands everything after -File and the script path to the script, so its own
    // switches must come first. The remaining three then bind by position to the installer, the
    // application and the process id.
    EXPECT_EQ(command.arguments,
              (QStringList{QStringLiteral("-NoLogo"), QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                           QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"), QStringLiteral("-ExecutionPolicy"),
                           QStringLiteral("Bypass"), QStringLiteral("-File"), command.scriptPath,
                           QStringLiteral("C:/Temp/kestrova-update-ab/update-installer.exe"),
                           QStringLiteral("C:\\Program Files\\Kestrova Studio\\kestrova-studio.exe"),
                           QStringLiteral("4242")}));
    // On Windows the path may carry backslashes, so it is brought to forward slashes before its
    // end is compared.
    EXPECT_TRUE(QDir::fromNativeSeparators(command.scriptPath).endsWith(QStringLiteral("/kestrova-update-ab/run-installer.ps1")));
    const QByteArray script = handOverScript(HandOverKind::powershell);
    // The script is checked by fragments, which leaves its other wording free to change.
    // -LiteralPath keeps brackets in a path from being read as wildcards, and $PSCommandPath is
    // the script itself, which is removed by its own last named fragment.
    for (const char* part : {"[string]$InstallerPath", "[string]$ApplicationPath", "[int]$ProcessId", "'/VERYSILENT'",
                             "'/SUPPRESSMSGBOXES'", "'/NORESTART'", "'/CLOSEAPPLICATIONS'", "'/RESTARTAPPLICATIONS'",
                             "-LiteralPath $ApplicationPath", "Remove-Item -LiteralPath $PSCommandPath -Force"}) {
        EXPECT_TRUE(script.contains(part)) << part;
    }
}

TEST(HandOver, PosixShellGetsAnArgumentVectorNotACommandLine) {
    const QString installer = QStringLiteral("/tmp/kestrova-update-x/update-installer");
    // The path holds spaces, both kinds of quotes and a semicolon. It must arrive as one untouched
    // argument; joined into a command line, the part after the semicolon would run as a command.
    const QString app = QStringLiteral("/opt/a dir/it's \"here\"; rm -rf ~/kestrova-studio");
    const auto command = handOverCommand(HandOverKind::posixShell, installer, app, 77);
    EXPECT_EQ(command.program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(command.arguments, (QStringList{QStringLiteral("/tmp/kestrova-update-x/run-installer.sh"), installer, app,
                                              QStringLiteral("77")}));
}

TEST(HandOver, WritesTheScriptBesideTheInstallerAndStartsIt) {
    QTemporaryDir folder;
    testkit::FakeProcessLauncher launcher;
    const QString installer = folder.filePath(QStringLiteral("update-installer"));
    // A stale script of that name is replaced.
    QFile stale(folder.filePath(QStringLiteral("run-installer.sh")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("echo stale\n");
    stale.close();
    launchInstaller(launcher, HandOverKind::posixShell, installer, QStringLiteral("/usr/bin/app"), 9);
    ASSERT_EQ(launcher.started.size(), 1);
    QFile script(folder.filePath(QStringLiteral("run-installer.sh")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // Comparing the whole content proves that the old file was replaced: appending, or writing
    // over only its start, would leave other bytes behind.
    EXPECT_EQ(script.readAll(), handOverScript(HandOverKind::posixShell));
    // The mask looks only at the group and other bits, which must all be off; the owner's bits are
    // left open.
    EXPECT_EQ(script.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                      QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // A start that the launcher refuses must reach the caller as an exception, so that it is not
    // taken for a running installer. The script from the first call is still in place here.
    launcher.startSucceeds = false;
    EXPECT_THROW(launchInstaller(launcher, HandOverKind::posixShell, installer, QStringLiteral("/usr/bin/app"), 9),
                 std::runtime_error);
}

}  // namespace
}  // namespace kestrova
