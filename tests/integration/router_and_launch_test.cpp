/*
 * Drives the app router and the sign-in screen on top of a controller harness and checks where
 * they land, what they show and which change signals they emit. Router tests read the router and
 * the account controller from one container, wait for the controller to initialise, and sign in
 * with a phone code when they need more than the launch page. Launch page tests build the page
 * state directly on the harness's controller with an opener that only records addresses. The
 * signal table attaches its spies between preparing a case and acting on it, so only the action's
 * changes count. Both fixtures let go of their object before the harness tears down.
 */
#include <QTemporaryDir>

#include "app/router/app_router.h"
#include "core/platform/url_opener.h"
#include "features/auth/presentation/pages/launch_page_state.h"
#include "support/change_signals.h"
#include "support/controller_harness.h"

namespace kestrova::testkit {
namespace {

using S = AccountController::AccountState;

class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        // The address is recorded before it is judged, so `opened` also lists addresses for which
        // this returns false.
        opened.append(url);
        return isWebAddress(url);
    }
    QList<QUrl> opened;
};

class RouterTest : public ControllerHarness {
protected:
    // Returns once the controller reports that it is initialised, because the starting location
    // depends on whether a session was found. Whatever should shape the start, such as signIn() or
    // a stored last route, has to be in place before this call.
    AppRouter& startRouter() {
        router = container->read(appRouterProvider);
        controller = container->read(accountControllerProvider);
        waitUntil([this] { return controller->initialized(); });
        return *router;
    }
    // The fixture's own reference goes first, so it is not what keeps the router alive while the
    // harness takes down the parts underneath.
    void TearDown() override {
        router.reset();
        ControllerHarness::TearDown();
    }
    std::shared_ptr<AppRouter> router;
};

TEST_F(RouterTest, SignedOutStaysOnLaunchWhateverIsAsked) {
    auto& r = startRouter();
    EXPECT_EQ(r.location(), QStringLiteral("/launch"));
    EXPECT_EQ(r.frame(), AppRouter::Frame::LAUNCH);
    // qobject_cast gives null for an object of another type, so this checks that the page state is
    // the launch one and not merely that there is one.
    EXPECT_NE(qobject_cast<LaunchPageState*>(r.pageState()), nullptr);
    r.go(QStringLiteral("/billing"));
    EXPECT_EQ(r.location(), QStringLiteral("/launch"));
}

TEST_F(RouterTest, SignInLandsOnDashboardAndNavigationReplaces) {
    auto& r = startRouter();
    // A QPointer becomes null by itself when its object is destroyed, so the test can ask about
    // the old state later without touching freed memory.
    QPointer<QObject> launchState = r.pageState();
    await(controller->sendPhoneCode(QString::fromLatin1(kPhone)));
    // The code has to be requested before it can be verified. ASSERT ends the test here if sign-in
    // fails, since every later check presumes a signed-in account.
    ASSERT_TRUE(await(controller->verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone))));
    EXPECT_EQ(r.location(), QStringLiteral("/dashboard"));
    EXPECT_EQ(r.frame(), AppRouter::Frame::SHELL);
    EXPECT_EQ(r.pageTitle(), QStringLiteral("工作台"));
    // Lets the event loop run for a moment, which a deferred deletion of the old page state needs
    // before the pointer clears.
    QTest::qWait(10);
    EXPECT_TRUE(launchState.isNull());  // the sign-in screen's state went with it

    // The old path is an alias: asking for /projects reports /products as the location.
    r.go(QStringLiteral("/projects"));
    EXPECT_EQ(r.location(), QStringLiteral("/products"));
    // The address carries the id escaped. queryValue() turns p%2F1 into p/1, while the remembered
    // route keeps the escaped text so that it can be opened again as it is.
    r.go(QStringLiteral("/product-images?productId=p%2F1"));
    EXPECT_EQ(r.pageTitle(), QStringLiteral("算法生成商品图"));
    EXPECT_EQ(r.queryValue(QStringLiteral("productId")), QStringLiteral("p/1"));
    EXPECT_EQ(prefs->getLastRoute(), QStringLiteral("/product-images?productId=p%2F1"));
    // An unknown path gets the not-found frame but is not remembered: the last route still names
    // the product images page, so a later start does not reopen a dead address.
    r.go(QStringLiteral("/nowhere"));
    EXPECT_EQ(r.frame(), AppRouter::Frame::NOT_FOUND);
    EXPECT_EQ(prefs->getLastRoute(), QStringLiteral("/product-images?productId=p%2F1"));
}

class RouteValues : public RouterTest, public ::testing::WithParamInterface<const char*> {};

// Views hand ids over as values; the router encodes them, so every id comes back as it was.
TEST_P(RouteValues, ReachThePageUnchanged) {
    auto& r = startRouter();
    await(controller->sendPhoneCode(QString::fromLatin1(kPhone)));
    ASSERT_TRUE(await(controller->verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone))));
    // The parameters are UTF-8 bytes. Reading them as Latin-1, as is done for the phone number,
    // would garble 商品 1.
    const QString id = QString::fromUtf8(GetParam());
    r.go(QStringLiteral("/product-images"), QVariantMap{{QStringLiteral("productId"), id}});
    EXPECT_EQ(r.path(), QStringLiteral("/product-images"));
    EXPECT_EQ(r.queryValue(QStringLiteral("productId")), id);
    // Takes the location text apart a second time, so the text itself must be unambiguous. With
    // a&b left unescaped the value would end at a, and in q?#frag the # would begin a fragment.
    EXPECT_EQ(RouteLocation::parse(r.location()).query.queryItemValue(QStringLiteral("productId"), QUrl::FullyDecoded), id);
}

// Most of these ids hold a character that means something in an address: & and = divide query
// items, % begins an escape, + can be read as a space, and ? and # begin the next part. 商品 1 adds
// non-ASCII letters and a space. The tests are named by index, id0 to id7, because a test name
// cannot contain such characters.
INSTANTIATE_TEST_SUITE_P(Ids, RouteValues,
                         ::testing::Values("p-1", "a&b", "50%", "x=y", "p/1", "a+b", "商品 1", "q?#frag"),
                         [](const auto& info) { return "id" + std::to_string(info.index); });

TEST_F(RouterTest, SamePageAgainKeepsItsState) {
    auto& r = startRouter();
    await(controller->sendPhoneCode(QString::fromLatin1(kPhone)));
    ASSERT_TRUE(await(controller->verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone))));
    r.go(QStringLiteral("/products"));
    QPointer<QObject> products = r.pageState();
    ASSERT_FALSE(products.isNull());
    // Marks this very instance. A page state built anew for the same address would not carry the
    // text.
    products->setProperty("name", QStringLiteral("half-filled"));
    r.go(QStringLiteral("/products"));  // the sidebar entry of the page already shown
    // Gives a deletion time to happen if the second go() had caused one. Without the pause the
    // checks below could pass on an object that is about to disappear.
    QTest::qWait(10);
    ASSERT_FALSE(products.isNull());
    EXPECT_EQ(r.pageState(), products.data());
    EXPECT_EQ(products->property("name").toString(), QStringLiteral("half-filled"));
}

TEST_F(RouterTest, RestoredSessionReopensTheLastRouteAndLogoutReturnsToLaunch) {
    // The session and the last route are put in place before startRouter(), so the controller
    // finds them while it initialises and the router opens /jobs instead of the launch page.
    signIn();
    prefs->setLastRoute(QStringLiteral("/jobs"));
    auto& r = startRouter();
    EXPECT_EQ(r.location(), QStringLiteral("/jobs"));
    // Logging out moves the location to /launch without overwriting the remembered route, which
    // stays /jobs for the next session.
    await(controller->logoutAccount());
    EXPECT_EQ(r.location(), QStringLiteral("/launch"));
    EXPECT_EQ(prefs->getLastRoute(), QStringLiteral("/jobs"));
}

class LaunchPageTest : public ControllerHarness {
protected:
    // Starts the controller first, because the page is built on it. A fault that should meet the
    // start has to be added before this call. The returned reference is valid until TearDown()
    // resets the page.
    LaunchPageState& startPage() {
        startController();
        opener = std::make_shared<RecordingUrlOpener>();
        page = std::make_unique<LaunchPageState>(controller, opener, QUrl(QStringLiteral("https://www.zorlet.example/legal/privacy/")));
        return *page;
    }
    // The page was handed the controller, so it is destroyed before the harness takes the
    // controller down.
    void TearDown() override {
        page.reset();
        ControllerHarness::TearDown();
    }
    // Shared with the page, so a test can read which addresses the page asked to open.
    std::shared_ptr<RecordingUrlOpener> opener;
    std::unique_ptr<LaunchPageState> page;
};

TEST_F(LaunchPageTest, FieldsKeepDigitsOnlyUpToTheirLength) {
    auto& p = startPage();
    // Dropping the letters leaves thirteen digits, 1380000123499, and the phone field keeps the
    // first eleven. The code below loses its space and is cut from nine digits to eight.
    p.setPhone(QStringLiteral("138abc0000123499"));
    EXPECT_EQ(p.phone(), QStringLiteral("13800001234"));
    p.setCode(QStringLiteral("12345678 9"));
    EXPECT_EQ(p.code(), QStringLiteral("12345678"));
}

TEST_F(LaunchPageTest, SendButtonCountsDownThenOffersResend) {
    auto& p = startPage();
    EXPECT_EQ(p.panel(), LaunchPageState::Panel::FORM);
    EXPECT_EQ(p.sendButtonText(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(p.sendEnabled());
    EXPECT_EQ(p.banner(), LaunchPageState::Banner::NONE);
    p.setPhone(QString::fromLatin1(kPhone));
    p.sendCode();
    // Checked straight after the call, while the request is still on its way: the button is
    // blocked by the running request before the countdown takes over.
    EXPECT_TRUE(p.busy());
    EXPECT_FALSE(p.sendEnabled());
    waitUntil([&] { return controller->codeSent(); });
    EXPECT_EQ(p.sendButtonText(), QStringLiteral("60s 后重试"));
    EXPECT_FALSE(p.sendEnabled());
    EXPECT_EQ(p.banner(), LaunchPageState::Banner::CODE_SENT);
    EXPECT_EQ(p.bannerText(), QStringLiteral("验证码已发送，请查看短信。验证码在有效期内可直接登录。"));
    // The wait is 60 seconds on the fake clock. After 59 of them one second is left and the button
    // is still blocked; the next second ends the wait and brings the resend text.
    clock->advance(std::chrono::seconds(59));
    EXPECT_EQ(p.sendButtonText(), QStringLiteral("1s 后重试"));
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(p.sendButtonText(), QStringLiteral("重新发送"));
    EXPECT_TRUE(p.sendEnabled());
}

TEST_F(LaunchPageTest, EmptiedPhoneIsRefilledOnTheNextTick) {
    auto& p = startPage();
    p.setPhone(QString::fromLatin1(kPhone));
    p.sendCode();
    waitUntil([&] { return controller->codeSent(); });
    // Sending has fixed the number the code belongs to. Emptying the field does not lose it, as
    // the next tick() puts the same number back.
    p.setPhone(QString());
    p.tick();
    EXPECT_EQ(p.phone(), QString::fromLatin1(kPhone));
}

TEST_F(LaunchPageTest, SubmitNeedsConsentAndWrongCodeShowsTheServiceMessage) {
    auto& p = startPage();
    p.setPhone(QString::fromLatin1(kPhone));
    p.sendCode();
    waitUntil([&] { return controller->codeSent(); });
    p.setCode(QStringLiteral("000000"));
    // A phone number and a code are both filled in here, so the missing consent is the only thing
    // that keeps the button disabled.
    EXPECT_FALSE(p.submitEnabled());
    p.verify();  // without consent nothing happens
    EXPECT_EQ(controller->state(), S::accountRequired);
    EXPECT_FALSE(p.busy());

    p.toggleConsent();
    // Acceptance reaches the controller asynchronously, so the test waits for it before it expects
    // the button to be enabled.
    waitUntil([&] { return controller->privacyPolicyAccepted(); });
    EXPECT_TRUE(p.submitEnabled());
    p.verify();
    EXPECT_FALSE(p.submitEnabled());  // busy
    waitUntil([&] { return !p.busy(); });
    EXPECT_EQ(p.banner(), LaunchPageState::Banner::FAILURE);
    EXPECT_FALSE(p.bannerText().isEmpty());
    // A refused code leaves both fields as typed, so the user can correct a digit instead of
    // starting over.
    EXPECT_EQ(p.code(), QStringLiteral("000000"));
    EXPECT_EQ(p.phone(), QString::fromLatin1(kPhone));
}

TEST_F(LaunchPageTest, ServiceErrorPanelAndPrivacyLink) {
    // The fault answers a single health request with 503 and is added before the page starts. The
    // start uses it up, and the retry further down gets through.
    addFault("api/health", "status:503;times:1");
    auto& p = startPage();
    EXPECT_EQ(p.panel(), LaunchPageState::Panel::SERVICE_ERROR);
    EXPECT_FALSE(p.serviceErrorText().isEmpty());
    EXPECT_TRUE(p.openPrivacyPolicy());
    // ASSERT rather than EXPECT, because first() on an empty list is not allowed.
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first().toString(), QStringLiteral("https://www.zorlet.example/legal/privacy/"));
    p.retryConnection();
    waitUntil([&] { return p.panel() == LaunchPageState::Panel::FORM; });
}

// Each of the screen's change signals against the action that should move its property: exactly
// the signals of the properties whose value moved fire, and an action that moves nothing fires none.
class LaunchSignalTest;
using LaunchSignalCase = SignalCase<LaunchSignalTest>;

// The table's lambdas are not members of the fixture, so what they need from its protected part is
// offered here as public helpers. The class is declared ahead of this point because the case type
// names it in its own signature.
class LaunchSignalTest : public LaunchPageTest, public ::testing::WithParamInterface<LaunchSignalCase> {
public:
    using ServiceHarness::addFault;
    LaunchPageState& p() { return *page; }
    AccountController& c() { return *controller; }
    void advance(std::chrono::seconds by) { clock->advance(by); }
    void sendCode() {
        page->setPhone(QString::fromLatin1(kPhone));
        page->sendCode();
        // Waits for the end of the busy phase as well as for the code. Otherwise busyChanged could
        // still arrive after the spies are attached and be counted against the action.
        waitUntil([this] { return controller->codeSent() && !page->busy(); });
    }
    void consent() {
        page->setConsent(true);
        waitUntil([this] { return controller->privacyPolicyAccepted(); });
    }
    // The caller names the state to wait for, since the same retry is used once to fail and once
    // to succeed.
    void retry(S until) {
        page->retryConnection();
        waitUntil([this, until] { return controller->state() == until; });
    }
    void until(const std::function<bool()>& condition) { waitUntil(condition); }
    static void nothing(LaunchSignalTest&) {}
};

TEST_P(LaunchSignalTest, OnlyMovedPropertiesSignal) {
    startPage();
    GetParam().arrange(*this);
    // The spies are attached only after the preparation has settled, so its signals are not
    // counted.
    ChangeSignals spies(&p());
    GetParam().act(*this);
    // Delivers notifications that are still queued, so a late signal is counted before the
    // comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(spies.fired(), GetParam().fired);
}

using Launch = LaunchSignalTest;
// Each row gives a name, a preparation, an action and the signals that the action must fire. A row
// with an empty list claims that nothing fires, so it fails on a needless signal just as other
// rows fail on a missing one.
INSTANTIATE_TEST_SUITE_P(Actions, LaunchSignalTest, ::testing::Values(
    LaunchSignalCase{"PhoneTyped", Launch::nothing, [](Launch& t) { t.p().setPhone(QString::fromLatin1(kPhone)); },
                     {"phoneChanged"}},
    // The extra characters are dropped, which leaves the same number.
    LaunchSignalCase{"SamePhoneAgain", [](Launch& t) { t.p().setPhone(QString::fromLatin1(kPhone)); },
                     [](Launch& t) { t.p().setPhone(QString::fromLatin1(kPhone) + QStringLiteral("99")); }, {}},
    LaunchSignalCase{"CodeTyped", Launch::nothing, [](Launch& t) { t.p().setCode(QStringLiteral("1234")); },
                     {"codeChanged"}},
    LaunchSignalCase{"ConsentGiven", Launch::nothing, [](Launch& t) { t.consent(); },
                     {"consentGivenChanged", "submitEnabledChanged"}},
    LaunchSignalCase{"ConsentUnchanged", Launch::nothing, [](Launch& t) { t.p().setConsent(false); }, {}},
    LaunchSignalCase{"CodeSent", Launch::nothing, [](Launch& t) { t.sendCode(); },
                     {"phoneChanged", "busyChanged", "sendEnabledChanged", "sendButtonTextChanged", "bannerChanged",
                      "bannerTextChanged", "statusTextChanged"}},
    LaunchSignalCase{"CountdownTick", [](Launch& t) { t.sendCode(); },
                     [](Launch& t) {
                         // One second on, 59 remain: the text changes but the button stays
                         // disabled, so sendEnabledChanged is not expected. Only when all 60 have
                         // passed, as in the next row, do both move.
                         t.advance(std::chrono::seconds(1));
                         t.p().tick();
                     },
                     {"sendButtonTextChanged"}},
    LaunchSignalCase{"CountdownEnds", [](Launch& t) { t.sendCode(); },
                     [](Launch& t) {
                         t.advance(std::chrono::seconds(60));
                         t.p().tick();
                     },
                     {"sendButtonTextChanged", "sendEnabledChanged"}},
    LaunchSignalCase{"QuietTick", Launch::nothing, [](Launch& t) { t.p().tick(); }, {}},
    LaunchSignalCase{"EmptiedPhoneRefilled",
                     [](Launch& t) {
                         t.sendCode();
                         // Emptying the field also signals, but during the preparation. The single
                         // phoneChanged expected below is the refill.
                         t.p().setPhone(QString());
                     },
                     [](Launch& t) { t.p().tick(); }, {"phoneChanged"}},
    LaunchSignalCase{"RefusedPhone", [](Launch& t) { t.p().setPhone(QStringLiteral("123")); },
                     [](Launch& t) {
                         // The short number is answered with a message alone. No busyChanged is
                         // expected, so the page never enters its busy phase.
                         t.p().sendCode();
                         t.until([&] { return t.c().message().has_value(); });
                     },
                     {"bannerChanged", "bannerTextChanged"}},
    LaunchSignalCase{"WrongCode",
                     [](Launch& t) {
                         t.sendCode();
                         t.consent();
                         t.p().setCode(QStringLiteral("000000"));
                     },
                     [](Launch& t) {
                         t.p().verify();
                         // The message and the end of the busy phase are both awaited, because the
                         // expected signals include those of the button's return to enabled.
                         t.until([&] { return t.c().message().has_value() && !t.p().busy(); });
                     },
                     {"busyChanged", "submitEnabledChanged", "bannerChanged", "bannerTextChanged"}},
    LaunchSignalCase{"ServiceBackAfterRetry",
                     [](Launch& t) {
                         // Added after the page has started, so the first retry meets the fault
                         // and ends in the unavailable state. The retry in the action then finds
                         // the service answering.
                         t.addFault("api/health", "status:503;times:1");
                         t.retry(S::unavailable);
                     },
                     [](Launch& t) { t.retry(S::accountRequired); },
                     {"panelChanged", "serviceErrorTextChanged", "statusTextChanged"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlOpener, OnlyWebAddressesReachTheBrowser) {
    EXPECT_TRUE(isWebAddress(QUrl(QStringLiteral("https://www.zorlet.example/legal/privacy/"))));
    EXPECT_TRUE(isWebAddress(QUrl(QStringLiteral("http://127.0.0.1:8787/pay/1"))));
    EXPECT_FALSE(isWebAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(isWebAddress(QUrl(QStringLiteral("javascript:alert(1)"))));
    // The scheme is accepted but there is no host, so this is not a web address.
    EXPECT_FALSE(isWebAddress(QUrl(QStringLiteral("https://"))));
    DesktopUrlOpener opener;
    // The real opener is given only input it must refuse, so running the test starts no program.
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("file:///etc/passwd"))));
    // Files and folders go to the system's programs only when they are there and of their kind.
    QTemporaryDir folder;
    EXPECT_FALSE(opener.openFile(QString()));
    // The folder exists but is not a file; the next path would be a file but does not exist. Both
    // are refused, each for its own reason.
    EXPECT_FALSE(opener.openFile(folder.path()));
    EXPECT_FALSE(opener.openFile(folder.filePath(QStringLiteral("gone.png"))));
    EXPECT_FALSE(opener.openFolder(folder.filePath(QStringLiteral("gone"))));
}

}  // namespace
}  // namespace kestrova::testkit
