/*
 * Drives an `AccountController` through start-up, phone sign-in, session recovery, quota refresh
 * and sign-out against a test service whose answers `addFault` replaces. Stored sessions and
 * start-up faults are set before `startController`, because the start already acts on them. The
 * first tests check the state, texts and stored sessions an action leaves behind. The table at the
 * end checks which change signals it fires: a case arranges the controller, the spies are
 * attached, and then the action runs.
 */
#include "core/network/wire_contract.h"
#include "features/dashboard/application/dashboard_provider.h"
#include "support/change_signals.h"
#include "support/controller_harness.h"

namespace kestrova::testkit {
namespace {

using S = AccountController::AccountState;
using Status = AccountController::ServiceStatus;
using AccountControllerTest = ControllerHarness;

// Counts requests for a new service session from the captured log. Matching the end of the line
// leaves out the renewal path, which goes on with "/refresh", so a failed renewal doesn't count as
// a new session.
int serviceSessionCalls(const LogCapture& log) {
    int count = 0;
    for (const auto& line : log.lines()) {
        if (line.startsWith(QStringLiteral("debug HTTP POST")) && line.endsWith(QStringLiteral("/studio/session"))) ++count;
    }
    return count;
}

TEST_F(AccountControllerTest, StartWithoutStoredSessionAsksForSignIn) {
    auto& c = startController();
    EXPECT_EQ(c.state(), S::accountRequired);
    EXPECT_EQ(c.serviceStatus(), Status::connected);
    EXPECT_EQ(c.statusText(), QStringLiteral("手机号登录"));
    EXPECT_FALSE(c.message());
    EXPECT_TRUE(c.shouldShowLaunchScreen());
    // Without a session the overview reads as zeros, so a caller needs no separate case for being
    // signed out.
    EXPECT_EQ(c.quotaOverview(), (QuotaOverview{0, 0}));
}

TEST_F(AccountControllerTest, StartWithStoredSessionRestoresIt) {
    // Has to come before the start, which looks for the stored session.
    signIn();
    auto& c = startController();
    EXPECT_EQ(c.state(), S::signedIn);
    EXPECT_EQ(c.statusText(), QStringLiteral("账户已连接"));
    EXPECT_FALSE(c.shouldShowLaunchScreen());
    EXPECT_EQ(c.quotaOverview(), (QuotaOverview{200, 200}));
    EXPECT_TRUE(c.phoneMasked().contains(QStringLiteral("****")));
}

TEST_F(AccountControllerTest, ServiceDownThenReconnectWithAFreshClient) {
    // Fails one health check only, so the retry further down meets a working service without the
    // fault being removed.
    addFault("api/health", "status:503;times:1");
    auto& c = startController();
    EXPECT_EQ(c.state(), S::unavailable);
    EXPECT_EQ(c.serviceStatus(), Status::failed);
    EXPECT_EQ(c.statusText(), QStringLiteral("服务端连接失败"));
    EXPECT_TRUE(c.serviceError().has_value());
    EXPECT_TRUE(c.shouldShowLaunchScreen());

    // Held so that the client after the retry can be compared with it: reconnecting must replace
    // the client, not reuse the one that failed.
    const auto before = container->read(apiClientProvider);
    await(c.retryInitialization());
    EXPECT_NE(container->read(apiClientProvider), before);
    // The service answers again, but no account session is stored, so the retry ends at the
    // sign-in step.
    EXPECT_EQ(c.state(), S::accountRequired);
    EXPECT_EQ(c.serviceStatus(), Status::connected);
    EXPECT_FALSE(c.serviceError());
}

TEST_F(AccountControllerTest, DamagedStoredSessionIsAFailedRestore) {
    // Cut-off JSON that can't be parsed. The start has to get past it and end at sign-in with a
    // message, which a start with nothing stored doesn't show.
    prefs->setStoredAccountSession(QStringLiteral("{broken"));
    auto& c = startController();
    EXPECT_EQ(c.state(), S::accountRequired);
    EXPECT_TRUE(c.message().has_value());
}

TEST_F(AccountControllerTest, RejectedRestoreKeepsTheAccountSessionForNextStart) {
    signIn();
    // The stored account session is there, but exchanging it for a service session fails once with
    // a 500.
    addFault("api/studio/session", "status:500;times:1");
    auto& c = startController();
    EXPECT_EQ(c.state(), S::accountRequired);
    EXPECT_TRUE(c.message().has_value());
    // The two stored sessions part ways here: the service session is gone, while the account
    // session stays, so a later start can try the exchange again without a new SMS code.
    EXPECT_FALSE(await(storage->readSession()));
    EXPECT_TRUE(await(storage->readAccountSession()));
}

struct PhoneCase {
    const char* phone;
    bool valid;
};
inline void PrintTo(const PhoneCase& c, std::ostream* os) { *os << '"' << c.phone << (c.valid ? "\" valid" : "\" refused"); }
class PhoneValidation : public ControllerHarness, public ::testing::WithParamInterface<PhoneCase> {};
// Checks the result and the message together: a refused number must return false and show exactly
// this text, and an accepted one must not show it.
TEST_P(PhoneValidation, RefusesAllButElevenDigitsStartingWithOne) {
    auto& c = startController();
    const bool sent = await(c.sendPhoneCode(QString::fromUtf8(GetParam().phone)));
    EXPECT_EQ(sent, GetParam().valid);
    EXPECT_EQ(c.messageText() == QStringLiteral("请输入正确的 11 位手机号。"), !GetParam().valid);
}
// The first number has spaces around it and still passes, so input is trimmed before the check.
// The refused ones each break one rule: a wrong first digit, ten digits, twelve digits, a letter,
// and nothing at all.
INSTANTIATE_TEST_SUITE_P(Phones, PhoneValidation,
                         ::testing::Values(PhoneCase{" 13800001234 ", true}, PhoneCase{"13800001234", true},
                                           PhoneCase{"23800001234", false}, PhoneCase{"1380000123", false},
                                           PhoneCase{"138000012345", false}, PhoneCase{"1380000123a", false},
                                           PhoneCase{"", false}));

struct CodeCase {
    const char* code;
    bool passesCheck;
};
inline void PrintTo(const CodeCase& c, std::ostream* os) { *os << '"' << c.code << (c.passesCheck ? "\" passes" : "\" refused"); }
class CodeValidation : public ControllerHarness, public ::testing::WithParamInterface<CodeCase> {};
// No code was requested beforehand, so even a well-formed one doesn't sign in and the state stays
// `accountRequired`. The message alone tells whether the format check refused the code or it got
// past that check.
TEST_P(CodeValidation, NeedsFourToEightDigits) {
    auto& c = startController();
    (void)await(c.verifyPhoneCode(QString::fromUtf8(GetParam().code), QString::fromLatin1(kPhone)));
    EXPECT_EQ(c.messageText() != QStringLiteral("请输入短信验证码。"), GetParam().passesCheck) << c.messageText().toStdString();
    EXPECT_EQ(c.state(), S::accountRequired);
}
// Three and nine digits lie just outside the range, four and eight on its edges. The eight-digit
// code also has spaces around it, which must not count towards its length.
INSTANTIATE_TEST_SUITE_P(Codes, CodeValidation,
                         ::testing::Values(CodeCase{"123", false}, CodeCase{"123456789", false},
                                           CodeCase{"12a4", false}, CodeCase{"1234", true},
                                           CodeCase{" 12345678 ", true}));

TEST_F(AccountControllerTest, ResendCountdownFollowsTheClock) {
    auto& c = startController();
    EXPECT_EQ(c.phoneCodeResendSeconds(), 0);
    ASSERT_TRUE(await(c.sendPhoneCode(QString::fromLatin1(kPhone))));
    EXPECT_EQ(c.statusText(), QStringLiteral("验证码已发送"));
    EXPECT_TRUE(c.codeSent());
    EXPECT_EQ(c.pendingPhone(), QString::fromLatin1(kPhone));
    EXPECT_EQ(c.phoneCodeResendSeconds(), 60);
    // Leaves 800 ms of the 60 seconds, which reads as 1 because part of a second is rounded up.
    // Rounding down would show 0 while the wait is still on.
    clock->advance(std::chrono::milliseconds(59'200));
    EXPECT_EQ(c.phoneCodeResendSeconds(), 1);
    // 59,200 + 800 ms is exactly the 60 seconds, and at that moment the countdown must already be
    // 0.
    clock->advance(std::chrono::milliseconds(800));
    EXPECT_EQ(c.phoneCodeResendSeconds(), 0);
}

TEST_F(AccountControllerTest, FailedSendStartsNoCooldown) {
    // The service fails the send itself, after the number has passed the format check. The user
    // must be able to try again at once, so neither the code flag nor the countdown may be set.
    addFault("api/account/auth/phone/start", "status:500;times:1");
    auto& c = startController();
    EXPECT_FALSE(await(c.sendPhoneCode(QString::fromLatin1(kPhone))));
    EXPECT_EQ(c.state(), S::accountRequired);
    EXPECT_TRUE(c.message().has_value());
    EXPECT_FALSE(c.codeSent());
    EXPECT_EQ(c.phoneCodeResendSeconds(), 0);
}

TEST_F(AccountControllerTest, SignInWithCodeHoldsBothSessions) {
    auto& c = startController();
    ASSERT_TRUE(await(c.sendPhoneCode(QString::fromLatin1(kPhone))));
    ASSERT_TRUE(await(c.verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone))));
    EXPECT_EQ(c.state(), S::signedIn);
    // Signing in ends the code step: the flag, the pending number and the resend time are all
    // cleared, so a later sign-in starts without leftovers.
    EXPECT_FALSE(c.codeSent());
    EXPECT_TRUE(c.pendingPhone().isEmpty());
    EXPECT_FALSE(c.resendAvailableAt());
    EXPECT_EQ(c.quotaOverview(), (QuotaOverview{200, 200}));
    EXPECT_FALSE(c.shouldShowLaunchScreen());
}

TEST_F(AccountControllerTest, OverviewWithoutCoinRowIsZero) {
    // The only balance in this answer is of type OTHER. Its 9 must not be shown as coins, so the
    // overview stays at zero although the sign-in succeeds.
    addFault("api/studio/session",
             R"(body:{"success":true,"data":{"studio_token":"t-1","quota_balances":[{"quota_type":"OTHER","total":9,"remaining":9}]}})");
    auto& c = startController();
    await(c.sendPhoneCode(QString::fromLatin1(kPhone)));
    ASSERT_TRUE(await(c.verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone))));
    EXPECT_EQ(c.quotaOverview(), (QuotaOverview{0, 0}));
}

TEST_F(AccountControllerTest, RejectedServiceSessionIsReplacedOnce) {
    signIn();
    auto& c = startController();
    // Taken before the session is rejected, to show afterwards that the controller holds a
    // different one.
    const QString first = c.studioSession()->token;
    // Starts after the controller has started, so the session request made while restoring isn't
    // counted below.
    LogCapture log;
    // The renewal fails, so the client gives the session up and the controller recovers.
    expireServiceTokens();
    // Without this fault the client could renew the session by itself and the controller would
    // have nothing to recover.
    addFault("api/studio/session/refresh", "status:401;times:1");
    (void)failureOf(container->read(apiClientProvider)->getJson(QString::fromLatin1(wire::kQuotaPath)));
    notifier->notifyListeners();  // a second rejection while recovering is ignored
    // The recovery isn't awaited directly, so the test waits until it has settled: signed in, a
    // service session held, and the handling flag down again.
    waitUntil([&] { return c.state() == S::signedIn && c.hasStudioSession() && !c.handlingInvalidSession(); });
    EXPECT_NE(c.studioSession()->token, first);
    // Two rejections were reported, the client's and the one sent by hand, yet one new session may
    // be requested.
    EXPECT_EQ(serviceSessionCalls(log), 1);
    EXPECT_EQ(c.quotaOverview().remaining, 200);
}

TEST_F(AccountControllerTest, RejectedSessionWithoutAccountAsksForSignIn) {
    auto& c = startController();
    // Nobody is signed in, so there is no account session to get a new service session with. The
    // controller can only ask for the phone number again and say why.
    await(c.handleUnauthorizedSession());
    EXPECT_EQ(c.state(), S::accountRequired);
    EXPECT_EQ(c.messageText(), QStringLiteral("登录已失效，请重新验证手机号。"));
}

TEST_F(AccountControllerTest, LogoutWhileServiceDownStillClearsEverything) {
    signIn();
    auto& c = startController();
    // From here on no request can succeed. Signing out must still clear both sessions, in memory
    // and in storage, or the next start would restore the account.
    service->stop();
    await(c.logoutAccount());
    EXPECT_EQ(c.state(), S::accountRequired);
    EXPECT_FALSE(c.accountSession());
    EXPECT_FALSE(c.studioSession());
    EXPECT_FALSE(await(storage->readSession()));
    EXPECT_FALSE(await(storage->readAccountSession()));
    EXPECT_TRUE(c.shouldShowLaunchScreen());
}

TEST_F(AccountControllerTest, QuotaRefreshUpdatesOverviewAndReloadsDashboard) {
    signIn();
    auto& c = startController();
    (void)container->read(dashboardSummaryProvider);
    (void)await(container->read(apiClientProvider)->postJson(QString::fromLatin1(wire::kRedeemPath),
                                                             Json{{"redeem_code", "KESTROVA100"}}));
    // The code was redeemed straight through the client, not through the controller, so the new
    // balance has to come in with this refresh: 200 + 100 = 300.
    await(c.refreshQuotaState());
    EXPECT_EQ(c.quotaOverview().remaining, 300);
    // The summary was read above to put it into the container. The refresh must drop it, so that
    // the next read loads it again with the new balance.
    EXPECT_FALSE(container->contains(dashboardSummaryProvider));
    // The new balance must reach the stored session as well, not just the one in memory.
    EXPECT_EQ(await(storage->readSession())->quotaBalances.value(0).remaining, 300);
}

TEST_F(AccountControllerTest, LastRouteNeverStoresLaunch) {
    auto& c = startController();
    // Nothing has been remembered yet, so the dashboard is the fallback.
    EXPECT_EQ(c.preferredHomeRoute(), QStringLiteral("/dashboard"));
    c.rememberLastRoute(QStringLiteral("/product-images?productId=p-1"));
    // Must be ignored without clearing what was there: the route remembered before it stays, query
    // included.
    c.rememberLastRoute(QStringLiteral("/launch"));
    EXPECT_EQ(c.preferredHomeRoute(), QStringLiteral("/product-images?productId=p-1"));
}

TEST_F(AccountControllerTest, PrivacyConsentIsStored) {
    auto& c = startController();
    EXPECT_FALSE(c.privacyPolicyAccepted());
    await(c.setPrivacyPolicyAccepted(true));
    // Read from the preferences, not from the controller, to show that the consent was written
    // through.
    EXPECT_TRUE(prefs->isPrivacyPolicyAccepted());
}

// Each change signal against the action that should move its property: exactly the signals of
// the properties whose value moved fire, and an action that moves nothing fires none.
class AccountSignalTest;
using AccountSignalCase = SignalCase<AccountSignalTest>;

// The fixture and the vocabulary of the signal cases. The cases are plain functions and lambdas
// outside the class, so the helpers they call are public here, and the two `using` lines make the
// harness's own helpers public too. Cases reach the controller through `c()`.
class AccountSignalTest : public ControllerHarness, public ::testing::WithParamInterface<AccountSignalCase> {
public:
    using ServiceHarness::addFault;
    using ServiceHarness::signIn;
    AccountController& c() { return *controller; }
    void start() { await(controller->initialize()); }
    // A failed ASSERT leaves this helper only. The case is marked as failed, but the steps after
    // it still run.
    void sendCode() { ASSERT_TRUE(await(controller->sendPhoneCode(QString::fromLatin1(kPhone)))); }
    // Three digits fail the format check, which leaves the refusal message standing.
    void refusePhone() { (void)await(controller->sendPhoneCode(QStringLiteral("123"))); }
    void verify() {
        ASSERT_TRUE(await(controller->verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone))));
    }
    void redeem() {
        (void)await(container->read(apiClientProvider)->postJson(QString::fromLatin1(wire::kRedeemPath),
                                                                 Json{{"redeem_code", "KESTROVA100"}}));
    }

    // For a case that must act on a controller not yet started.
    static void nothing(AccountSignalTest&) {}
    static void started(AccountSignalTest& t) { t.start(); }
    // The session is stored first, so the start restores it and the case begins signed in without
    // going through the SMS code.
    static void signedIn(AccountSignalTest& t) {
        t.signIn();
        t.start();
    }
    // What signing in or out moves besides the state and the status line.
    static std::set<std::string> withSession(std::set<std::string> names) {
        // `names` is a copy, so the shared sets passed in stay unchanged for the other cases.
        names.insert({"quotaRemainingChanged", "quotaTotalChanged", "hasAccountSessionChanged", "phoneMaskedChanged",
                      "studioSessionChanged", "hasStudioSessionChanged", "engineStatusChanged"});
        return names;
    }

protected:
    void SetUp() override {
        // The harness comes first: the controller built below takes its container, preferences,
        // notifier and clock.
        ControllerHarness::SetUp();
        // Built without starting, so that the start-up itself can be watched.
        controller = std::make_shared<AccountController>(*container, prefs, notifier, clock);
    }
};

TEST_P(AccountSignalTest, OnlyMovedPropertiesSignal) {
    GetParam().arrange(*this);
    // Attached after the arranging step, so signals fired on the way to the starting point aren't
    // counted.
    ChangeSignals spies(&c());
    GetParam().act(*this);
    // Compares the whole set: a missing signal fails the case, and so does an extra one.
    EXPECT_EQ(spies.fired(), GetParam().fired);
}

using Acc = AccountSignalTest;
const std::set<std::string> kStartSignals{"stateChanged", "serviceStatusChanged", "serviceConnectedChanged",
                                          "statusTextChanged", "initializedChanged"};
// Also the base for the sign-in cases: signing in clears the code flag, the pending number and the
// resend time again, so the same properties move.
const std::set<std::string> kCodeSentSignals{"stateChanged", "statusTextChanged", "codeSentChanged",
                                             "pendingPhoneChanged", "resendAvailableAtChanged"};
// A service session whose engines have other names than the built-in ones.
const char* const kOtherEngines =
    R"(body:{"success":true,"data":{"studio_token":"t-1","quota_balances":[{"quota_type":"Z_COIN","total":200,)"
    R"("remaining":200}],"public_engine_info":{"workflow_engine_name":"工作流 2","engine_status":"正常"}}})";

// One case for each action and starting point, with the signals it must fire. An empty set means
// that the action ran but left every watched value as it was, such as giving the consent value
// already held or refreshing an unchanged balance.
INSTANTIATE_TEST_SUITE_P(Actions, AccountSignalTest, ::testing::Values(
    AccountSignalCase{"StartWithoutSession", Acc::nothing, Acc::started, kStartSignals},
    AccountSignalCase{"StartRestoringSession", [](Acc& t) { t.signIn(); }, Acc::started, Acc::withSession(kStartSignals)},
    // Checking and failed both read as not connected.
    AccountSignalCase{"StartWithServiceDown", [](Acc& t) { t.addFault("api/health", "status:503;times:1"); },
                      Acc::started,
                      {"stateChanged", "serviceStatusChanged", "statusTextChanged", "serviceErrorChanged",
                       "initializedChanged"}},
    AccountSignalCase{"RetryAfterServiceDown",
                      [](Acc& t) {
                          // The failed start has already fired `initializedChanged`, as the case
                          // above expects, so the retry doesn't fire it again.
                          t.addFault("api/health", "status:503;times:1");
                          t.start();
                      },
                      [](Acc& t) { await(t.c().retryInitialization()); },
                      {"stateChanged", "serviceStatusChanged", "serviceConnectedChanged", "statusTextChanged",
                       "serviceErrorChanged"}},
    AccountSignalCase{"RefusedPhone", Acc::started, [](Acc& t) { t.refusePhone(); }, {"messageChanged"}},
    AccountSignalCase{"SameRefusalAgain",
                      [](Acc& t) {
                          // The first refusal belongs to the arranging. The second number, "456",
                          // is refused with the same text, so the message doesn't move and nothing
                          // fires.
                          t.start();
                          t.refusePhone();
                      },
                      [](Acc& t) { (void)await(t.c().sendPhoneCode(QStringLiteral("456"))); }, {}},
    AccountSignalCase{"CodeSent", Acc::started, [](Acc& t) { t.sendCode(); }, kCodeSentSignals},
    AccountSignalCase{"CodeSentAfterARefusal",
                      [](Acc& t) {
                          // Leaves a refusal message standing. Sending the code clears it, which
                          // adds `messageChanged` to the usual signals of a sent code.
                          t.start();
                          t.refusePhone();
                      },
                      [](Acc& t) { t.sendCode(); },
                      {"stateChanged", "messageChanged", "statusTextChanged", "codeSentChanged", "pendingPhoneChanged",
                       "resendAvailableAtChanged"}},
    AccountSignalCase{"SendFails",
                      [](Acc& t) {
                          // The state ends where it began, at `accountRequired`, yet
                          // `stateChanged` is expected: it moves away while the code is being sent
                          // and comes back on failure.
                          t.start();
                          t.addFault("api/account/auth/phone/start", "status:500;times:1");
                      },
                      [](Acc& t) { (void)await(t.c().sendPhoneCode(QString::fromLatin1(kPhone))); },
                      {"stateChanged", "messageChanged"}},
    AccountSignalCase{"RefusedCode", Acc::started,
                      [](Acc& t) { (void)await(t.c().verifyPhoneCode(QStringLiteral("12"), QString::fromLatin1(kPhone))); },
                      {"messageChanged"}},
    AccountSignalCase{"SignIn",
                      [](Acc& t) {
                          // The code is sent before the spies are attached, so the signals seen
                          // are those of the sign-in clearing the code step and bringing in the
                          // session.
                          t.start();
                          t.sendCode();
                      },
                      [](Acc& t) { t.verify(); }, Acc::withSession(kCodeSentSignals)},
    AccountSignalCase{"SignInWithOtherEngineNames",
                      [](Acc& t) {
                          t.addFault("api/studio/session", kOtherEngines);
                          t.start();
                          t.sendCode();
                      },
                      [](Acc& t) { t.verify(); },
                      [] {
                          // The replaced answer keeps the balance at 200 of 200, so the workflow
                          // engine's name is the one signal added to those of a plain sign-in.
                          auto names = Acc::withSession(kCodeSentSignals);
                          names.insert("workflowEngineNameChanged");
                          return names;
                      }()},
    AccountSignalCase{"ConsentGiven", Acc::started, [](Acc& t) { await(t.c().setPrivacyPolicyAccepted(true)); },
                      {"privacyPolicyAcceptedChanged"}},
    AccountSignalCase{"ConsentUnchanged", Acc::started, [](Acc& t) { await(t.c().setPrivacyPolicyAccepted(false)); }, {}},
    // The redeemed coins count into both the balance and the total.
    AccountSignalCase{"QuotaRefreshAfterRedeem",
                      [](Acc& t) {
                          // Redeeming is part of the arranging, so the signals come from the
                          // refresh alone. A session was held before and after it, so
                          // `hasStudioSessionChanged` is not among them.
                          Acc::signedIn(t);
                          t.redeem();
                      },
                      [](Acc& t) { await(t.c().refreshQuotaState()); },
                      {"quotaRemainingChanged", "quotaTotalChanged", "studioSessionChanged"}},
    AccountSignalCase{"QuotaRefreshWithoutChange", Acc::signedIn, [](Acc& t) { await(t.c().refreshQuotaState()); }, {}},
    // A new service session with the same balance: only the session itself moved.
    AccountSignalCase{"RejectedSessionReplaced", Acc::signedIn,
                      [](Acc& t) { await(t.c().handleUnauthorizedSession()); }, {"studioSessionChanged"}},
    AccountSignalCase{"RejectedSessionWithoutAccount", Acc::started,
                      [](Acc& t) { await(t.c().handleUnauthorizedSession()); }, {"messageChanged"}},
    AccountSignalCase{"Logout", Acc::signedIn, [](Acc& t) { await(t.c().logoutAccount()); },
                      Acc::withSession({"stateChanged", "statusTextChanged"})},
    AccountSignalCase{"LogoutWhenSignedOut", Acc::started, [](Acc& t) { await(t.c().logoutAccount()); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::testkit

