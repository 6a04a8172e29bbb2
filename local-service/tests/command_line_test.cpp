// The executable's command line.

#include <gtest/gtest.h>

#include <stdexcept>

#include "kestrova/local_service.h"

namespace kestrova::local {
namespace {

// Checks how a list of arguments becomes an Options value. parseCommandLine returns the options
// together with a help flag and throws std::invalid_argument for anything it can't accept, so
// callers never get half-read options. The first test passes one long valid line and reads back
// each field, the parameterised one feeds short bad lines, and the last looks for option names in
// the usage text.
TEST(CommandLine, ReadsEveryOption) {
    // Most options take the next argument as their value. --update-mandatory and --no-validators
    // take none: the option right after --update-mandatory must still be read as an option.
    const CommandLine parsed = parseCommandLine({
        "--port",
        "8787",
        "--data-dir",
        "/tmp/ks",
        "--sms-code",
        "123456",
        "--job-seconds",
        "0.5",
        "--generation-outcome",
        "partial",
        "--token-seconds",
        "30",
        "--account-token-seconds",
        "60",
        "--tls-cert",
        "c.pem",
        "--tls-key",
        "k.pem",
        "--fault",
        "api/health=status:503",
        "--fault",
        "api/*=delay:10;times:1",
        "--signup-grant",
        "50",
        "--redeem-code",
        "GIFT=20",
        "--update-version",
        "0.4.0",
        "--update-minimum",
        "0.3.3",
        "--update-mandatory",
        "--update-note",
        "one",
        "--update-note",
        "two",
        "--installer-mib",
        "256",
        "--no-validators",
    });
    const Options& o = parsed.options;
    EXPECT_FALSE(parsed.help);
    EXPECT_EQ(o.port, 8787);
    EXPECT_EQ(o.dataDir, "/tmp/ks");
    EXPECT_EQ(o.smsCode, "123456");
    // Fractions of a second are kept: "0.5" becomes 500 ms, where whole seconds would give 0.
    EXPECT_EQ(o.jobDuration, std::chrono::milliseconds(500));
    EXPECT_EQ(o.generationOutcome, "partial");
    EXPECT_EQ(o.tokenLifetime, std::chrono::seconds(30));
    EXPECT_EQ(o.accountAccessLifetime, std::chrono::seconds(60));
    EXPECT_EQ(o.tlsCertFile, "c.pem");
    EXPECT_EQ(o.tlsKeyFile, "k.pem");
    // A repeated --fault adds to the list in the order given, and the rule is kept as its original
    // text.
    EXPECT_EQ(o.faults, (std::vector<std::string>{"api/health=status:503", "api/*=delay:10;times:1"}));
    EXPECT_EQ(o.signupGrant, 50);
    // The text is split at "=" into the code and its coins. The whole map is compared, so a
    // default code left beside GIFT would fail.
    EXPECT_EQ(o.redeemCodes, (std::map<std::string, int>{{"GIFT", 20}}))
        << "given codes replace the defaults";
    EXPECT_EQ(o.updateVersion, "0.4.0");
    EXPECT_EQ(o.updateMinimumVersion, "0.3.3");
    EXPECT_TRUE(o.updateMandatory);
    // Notes collect in order like faults; the last one does not win.
    EXPECT_EQ(o.updateNotes, (std::vector<std::string>{"one", "two"}));
    // Given in MiB, stored in bytes: 256 << 20 is 268435456.
    EXPECT_EQ(o.installerBytes, std::size_t{256} << 20);
    EXPECT_FALSE(o.validators);
}

// Each parameter is a complete argument list, so a case can also leave out a value or a companion
// option.
class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, IsRefused) {
    // The exact exception type matters: any other exception fails the case too.
    EXPECT_THROW(parseCommandLine(GetParam()), std::invalid_argument);
}

// Port 70000 is above 65535, the highest there is, and "80x" must not be read as 80. An SMS code
// needs digits only, and three are too few. A certificate without its key is refused, as is a
// redeem code with no amount or with 0 coins. Installer sizes of 0 and 513 lie outside the range,
// while the 256 above is inside. A fault rule is checked already here, not when it is first used,
// and an unknown option is an error instead of being ignored.
INSTANTIATE_TEST_SUITE_P(Arguments, BadCommandLine,
                         ::testing::Values(std::vector<std::string>{"--port", "70000"},
                                           std::vector<std::string>{"--port"},
                                           std::vector<std::string>{"--port", "80x"},
                                           std::vector<std::string>{"--sms-code", "12ab"},
                                           std::vector<std::string>{"--sms-code", "123"},
                                           std::vector<std::string>{"--job-seconds", "-1"},
                                           std::vector<std::string>{"--generation-outcome", "sometimes"},
                                           std::vector<std::string>{"--fault", "api/x=nope"},
                                           std::vector<std::string>{"--tls-cert", "c"},
                                           std::vector<std::string>{"--redeem-code", "GIFT"},
                                           std::vector<std::string>{"--redeem-code", "GIFT=0"},
                                           std::vector<std::string>{"--installer-mib", "0"},
                                           std::vector<std::string>{"--installer-mib", "513"},
                                           std::vector<std::string>{"--verbose"}));

TEST(CommandLine, HelpDocumentsEveryOption) {
    // --help is valid alone; no other option has to come with it.
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    const std::string usage = usageText();
    // Besides options, the list holds the words of the fault rules and the admin paths, which a
    // user can learn from this text. A new entry here makes its mention in the usage text
    // compulsory.
    for (const char* option : {"--port",
                               "--data-dir",
                               "--sms-code",
                               "--job-seconds",
                               "--generation-outcome",
                               "--token-seconds",
                               "--account-token-seconds",
                               "--tls-cert",
                               "--tls-key",
                               "--fault",
                               "--signup-grant",
                               "--redeem-code",
                               "--update-version",
                               "--update-minimum",
                               "--update-mandatory",
                               "--update-note",
                               "--installer-mib",
                               "--help",
                               "delay:",
                               "status:",
                               "body:",
                               "drop",
                               "times:",
                               "/admin/faults",
                               "/admin/expire-tokens",
                               "/admin/generation"}) {
        // Prints the missing string, since all of them share this one check.
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace kestrova::local
