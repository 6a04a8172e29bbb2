/*
 * Carries an account from app start through phone sign-in to a live studio session, and publishes
 * each step as state that screens can bind to. Startup checks the service, then renews the stored
 * account session and exchanges it for a studio session; signing in by code ends in the same pair
 * of sessions. Methods change members first and call notify() once the set is consistent. Nearly
 * all work runs in coroutines that may outlive the controller, so members are touched after a wait
 * only once a QPointer to it has been checked. A session reported invalid is replaced from the
 * account session when one is held, else the user is asked to sign in again.
 */
#include "features/auth/application/auth_controller.h"

#include "shared/pages/routes.h"

#include <QPointer>
#include <QRegularExpression>

#include <cmath>

#include "core/async/guarded.h"
#include "core/i18n/language.h"
#include "core/platform/clock.h"
#include "core/platform/secure_store.h"
#include "core/storage/secure_token_storage.h"
#include "core/network/session_invalidation_notifier.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "core/security/public_text_sanitizer.h"
#include "core/storage/app_preferences.h"
#include "features/auth/data/auth_repository.h"
#include "core/errors/user_message.h"
#include "core/network/service_health.h"

namespace kestrova {

namespace {
// The status line is kept as its source text and read in the language spoken.
const char* const kStatusConnecting = QT_TRANSLATE_NOOP("kestrova::AccountController", "正在连接服务端...");
// The context is spelled out because these constants sit outside the class. It has to match the
// one tr() uses in statusText(), or the lookup misses and the source text is shown.
const char* const kStatusSignedIn = QT_TRANSLATE_NOOP("kestrova::AccountController", "账户已连接");

// A 1 followed by ten ASCII digits, 11 in all. Callers trim first: "$" also matches before a final
// newline, so an untrimmed value could pass.
bool isPhone(const QString& phone) {
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(phone).hasMatch();
}
// Accepts 4 to 8 ASCII digits, so a 3-digit entry is turned down before any request is made.
bool isCode(const QString& code) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{4,8}$"));
    return re.match(code).hasMatch();
}
}  // namespace

AccountController::AccountController(ProviderContainer& container, std::shared_ptr<AppPreferences> preferences,
                                     std::shared_ptr<SessionInvalidationNotifier> notifier,
                                     std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      m_container(container),
      m_preferences(std::move(preferences)),
      m_notifier(std::move(notifier)),
      m_clock(std::move(clock)) {
    // The connection is kept so dispose() can cut it while the object is still alive. A signal has
    // nobody to await the coroutine, hence the detached run.
    m_invalidationConnection = connect(m_notifier.get(), &SessionInvalidationNotifier::sessionInvalidated, this,
                                       [this] { runDetached(handleInvalidSession()); });
    using C = AccountController;
    // Pairs each change signal with the getters it announces. A new property needs an entry here,
    // or notify() has no signal to send for it; one signal may cover two getters, as
    // serviceConnectedChanged does.
    m_changes.track(this, &C::stateChanged, &C::state);
    m_changes.track(this, &C::serviceStatusChanged, &C::serviceStatus);
    m_changes.track(this, &C::serviceConnectedChanged, &C::serviceConnected, &C::serviceStatusLabel);
    m_changes.track(this, &C::statusTextChanged, &C::statusText);
    m_changes.track(this, &C::messageChanged, &C::message);
    m_changes.track(this, &C::serviceErrorChanged, &C::serviceError);
    m_changes.track(this, &C::initializedChanged, &C::initialized);
    m_changes.track(this, &C::codeSentChanged, &C::codeSent);
    m_changes.track(this, &C::pendingPhoneChanged, &C::pendingPhone);
    m_changes.track(this, &C::resendAvailableAtChanged, &C::resendAvailableAt);
    m_changes.track(this, &C::privacyPolicyAcceptedChanged, &C::privacyPolicyAccepted);
    m_changes.track(this, &C::quotaRemainingChanged, &C::quotaRemaining);
    m_changes.track(this, &C::quotaTotalChanged, &C::quotaTotal);
    m_changes.track(this, &C::hasAccountSessionChanged, &C::hasAccountSession);
    m_changes.track(this, &C::phoneMaskedChanged, &C::phoneMasked);
    m_changes.track(this, &C::studioSessionChanged, &C::studioSession);
    m_changes.track(this, &C::hasStudioSessionChanged, &C::hasStudioSession);
    m_changes.track(this, &C::workflowEngineNameChanged, &C::workflowEngineName);
    m_changes.track(this, &C::engineStatusChanged, &C::engineStatus);
    // Its texts follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, [this] {
        notify();
        // keyringNotice() is translated text outside the tracked list, so its signal is sent by
        // hand even though the waiting state did not change.
        Q_EMIT keyringWaitingChanged();
    });
}

// Translates at each call, so m_statusText must hold untranslated source text marked for
// translation, not the result of tr().
QString AccountController::statusText() const { return tr(m_statusText); }

AccountController::~AccountController() { dispose(); }

// Runs from the provider's dispose callback and again from the destructor; disconnecting a second
// time does nothing. After the first call a holder may still keep the object, but invalid sessions
// no longer start work in it.
void AccountController::dispose() { disconnect(m_invalidationConnection); }

// Replaces the watched activity; null stops watching. The old one is disconnected first, otherwise
// its signals would keep arriving, and the closing signal makes readers fetch the value of the new
// one.
void AccountController::watchSecureStore(SecureStoreActivity* activity) {
    if (m_secureStoreActivity) disconnect(m_secureStoreActivity, nullptr, this, nullptr);
    m_secureStoreActivity = activity;
    if (activity) {
        connect(activity, &SecureStoreActivity::waitingChanged, this, &AccountController::keyringWaitingChanged);
    }
    Q_EMIT keyringWaitingChanged();
}

bool AccountController::keyringWaiting() const { return m_secureStoreActivity && m_secureStoreActivity->waiting(); }

QString AccountController::keyringNotice() const {
    return keyringWaiting() ? tr("正在等待系统钥匙串：请在桌面弹出的窗口中解锁或创建钥匙串。") : QString();
}

void AccountController::start() { runDetached(initialize()); }

// The request forms return at once and drop the result; callers learn the outcome from the change
// signals.
void AccountController::requestRetryInitialization() { runDetached(retryInitialization()); }
void AccountController::requestLogout() { runDetached(logoutAccount()); }
void AccountController::requestPrivacyPolicyAccepted(bool accepted) { runDetached(setPrivacyPolicyAccepted(accepted)); }

// Sets the service status, status text and error but does not call notify(); the caller does so
// together with its own changes. Returns false both when the service fails and when the controller
// is gone, so a caller has to check its own pointer before using members.
QCoro::Task<bool> AccountController::checkHealth() {
    QPointer self = this;
    std::exception_ptr failure;
    try {
        auto client = m_container.read(apiClientProvider);
        (void)co_await fetchServiceHealth(*client);
    } catch (...) {
        // The failure is carried out of the handler so that one pointer check covers success and
        // failure before any member is written.
        failure = std::current_exception();
    }
    if (!self) co_return false;
    if (failure) {
        m_serviceStatus = ServiceStatus::failed;
        m_statusText = QT_TR_NOOP("服务端连接失败");
        m_serviceError = userMessage(failure);
        co_return false;
    }
    m_serviceStatus = ServiceStatus::connected;
    m_statusText = QT_TR_NOOP("服务端已连接");
    m_serviceError.reset();
    co_return true;
}

// Ends in one of three states: unavailable when the health check fails, accountRequired when there
// is no usable stored session, signedIn when both sessions were obtained. It can run again for a
// retry; m_initialized is not reset, so it stays true from the first finished run.
QCoro::Task<> AccountController::initialize() {
    QPointer self = this;
    m_state = AccountState::unknown;
    m_serviceStatus = ServiceStatus::checking;
    m_statusText = kStatusConnecting;
    m_message.reset();
    m_serviceError.reset();
    m_privacyPolicyAccepted = m_preferences->isPrivacyPolicyAccepted();
    notify();

    const bool healthy = co_await checkHealth();
    if (!self) co_return;
    if (!healthy) {
        // Startup counts as finished even though the service is down. The stored session is
        // neither read nor cleared here, so a later retry can still restore it.
        m_initialized = true;
        m_state = AccountState::unavailable;
        notify();
        co_return;
    }

    auto accounts = m_container.read(accountRepositoryProvider);
    std::exception_ptr failure;
    std::optional<UnifiedAccountSession> stored;
    try {
        stored = co_await accounts->getStoredAccountSession();
    } catch (...) {
        // A damaged stored session is a failed restore.
        failure = std::current_exception();
    }
    if (!self) co_return;
    // No stored session is a normal first start: the sign-in state is shown without an error
    // message.
    if (!failure && !stored) {
        showAccountRequired();
        co_return;
    }
    if (!failure) {
        m_state = AccountState::refreshing;
        notify();
        try {
            // Order matters: the studio session is created from the renewed account session, not
            // from the stored one. If the second call fails, the account session already set here
            // is dropped again below.
            auto renewed = co_await accounts->refreshAccountSession(*stored);
            if (!self) co_return;
            m_accountSession = renewed;
            auto session = co_await accounts->createUnifiedAccountSession(renewed);
            if (!self) co_return;
            m_studioSession = session;
            m_state = AccountState::signedIn;
            syncQuotaOverview(session.quotaBalances);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
    }
    // Cleanup sits outside the catch block because C++ forbids co_await in a handler. An error
    // from clearing is swallowed, so the user sees the failure that caused it.
    if (failure) {
        try {
            co_await accounts->clearSession();
        } catch (...) {
        }
        if (!self) co_return;
        m_studioSession.reset();
        m_accountSession.reset();
        showAccountRequired(userMessage(failure));
        co_return;
    }
    m_statusText = kStatusSignedIn;
    m_initialized = true;
    notify();
}

QCoro::Task<> AccountController::retryInitialization() {
    // A fresh client reads the base URL anew; repositories built on it follow.
    m_container.invalidate(apiClientProvider);
    co_await initialize();
}

// Common ending for every path that needs a sign-in. Without an argument it also erases the
// previous message. It leaves the sessions alone, so callers reset those they want gone before
// calling, since notify() runs here.
void AccountController::showAccountRequired(std::optional<QString> message) {
    m_state = AccountState::accountRequired;
    m_statusText = QT_TR_NOOP("手机号登录");
    m_message = std::move(message);
    m_initialized = true;
    notify();
}

// A malformed number only sets the message and leaves the state as it was. The phone is taken by
// value, so the coroutine owns it across the wait.
QCoro::Task<bool> AccountController::sendPhoneCode(QString phone) {
    QPointer self = this;
    phone = phone.trimmed();
    if (!isPhone(phone)) {
        m_message = tr("请输入正确的 11 位手机号。");
        notify();
        co_return false;
    }
    m_state = AccountState::sendingCode;
    m_message.reset();
    notify();
    std::exception_ptr failure;
    try {
        co_await m_container.read(accountRepositoryProvider)->sendPhoneCode(phone);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return false;
    // The sending state ends here whether the request worked or not. On failure, the pending
    // phone, codeSent and resend time of an earlier successful request are kept.
    m_state = AccountState::accountRequired;
    if (failure) {
        m_message = userMessage(failure);
        notify();
        co_return false;
    }
    m_pendingPhone = phone;
    m_codeSent = true;
    // Stored as a point in time, not a countdown; phoneCodeResendSeconds() works out the rest from
    // the same clock.
    m_resendAvailableAt = m_clock->now().addSecs(60);
    m_statusText = QT_TR_NOOP("验证码已发送");
    notify();
    co_return true;
}

int AccountController::phoneCodeResendSeconds() const {
    if (!m_resendAvailableAt) return 0;
    const qint64 left = m_clock->now().msecsTo(*m_resendAvailableAt);
    if (left <= 0) return 0;
    // Rounds up, so 0 appears only once the time has passed: 1 ms left gives 1000 / 1000 = 1, and
    // 59001 ms gives 60000 / 1000 = 60.
    return int((left + 999) / 1000);
}

QCoro::Task<bool> AccountController::verifyPhoneCode(QString code, QString phone) {
    QPointer self = this;
    code = code.trimmed();
    phone = phone.trimmed();
    if (!isPhone(phone)) {
        m_message = tr("请输入正确的 11 位手机号。");
        notify();
        co_return false;
    }
    if (!isCode(code)) {
        m_message = tr("请输入短信验证码。");
        notify();
        co_return false;
    }
    m_state = AccountState::verifyingCode;
    m_message.reset();
    notify();
    std::exception_ptr failure;
    // Results stay in locals until both calls succeed. If the code is accepted but creating the
    // studio session fails, neither session member changes.
    std::optional<UnifiedAccountSession> account;
    std::optional<StudioSession> session;
    try {
        auto accounts = m_container.read(accountRepositoryProvider);
        account = co_await accounts->verifyPhoneCode(code, phone);
        session = co_await accounts->createUnifiedAccountSession(*account);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return false;
    if (failure) {
        m_state = AccountState::accountRequired;
        m_message = userMessage(failure);
        notify();
        co_return false;
    }
    m_accountSession = account;
    m_studioSession = session;
    m_state = AccountState::signedIn;
    m_codeSent = false;
    m_pendingPhone.clear();
    m_resendAvailableAt.reset();
    m_statusText = kStatusSignedIn;
    syncQuotaOverview(session->quotaBalances);
    notify();
    co_return true;
}

// Takes the first Z_COIN row and ignores later ones. With no such row the overview gets the values
// of a default QuotaBalance. Callers must notify() afterwards.
void AccountController::syncQuotaOverview(const QList<QuotaBalance>& rows) {
    QuotaBalance coin;
    for (const auto& row : rows) {
        if (row.quotaType == QLatin1String("Z_COIN")) {
            coin = row;
            break;
        }
    }
    m_quotaOverview = QuotaOverview{coin.remaining, coin.total};
}

// Does nothing without a studio session. Request and save errors go to the caller, and the session
// and overview in memory then stay as they were.
QCoro::Task<> AccountController::refreshQuotaState() {
    QPointer self = this;
    if (!m_studioSession) co_return;
    auto accounts = m_container.read(accountRepositoryProvider);
    const auto rows = co_await accounts->getQuotaBalances();
    // The session is checked again because a logout or an invalid session may have cleared it
    // during the wait.
    if (!self || !m_studioSession) co_return;
    // The client may have renewed the token while the rows were on their way: the rows go into the
    // session as stored now. Writing back the copy held here would put the dead token back, and a
    // session cleared meanwhile stays cleared.
    std::optional<StudioSession> stored;
    // A stored session that cannot be decoded counts as absent, which ends the refresh quietly;
    // other errors pass through.
    try {
        stored = co_await accounts->getStoredSession();
    } catch (const DecodingError&) {
        stored.reset();
    }
    if (!self || !m_studioSession || !stored) co_return;
    StudioSession updated = *stored;
    updated.quotaBalances = rows;
    // Saved before memory is updated, so a failed save does not leave the controller showing
    // balances that were not stored.
    co_await accounts->saveSession(updated);
    if (!self) co_return;
    m_studioSession = updated;
    syncQuotaOverview(rows);
    notify();
    Q_EMIT quotaRefreshed();
}

// Several requests can report the same dead session in a short time. The flag lets the first
// report do the work and drops those arriving meanwhile; it is lowered on success and on error, or
// later invalidations would be ignored.
QCoro::Task<> AccountController::handleInvalidSession() {
    if (m_handlingInvalidSession) co_return;
    QPointer self = this;
    m_handlingInvalidSession = true;
    try {
        co_await handleUnauthorizedSession();
    } catch (...) {
        if (self) m_handlingInvalidSession = false;
        throw;
    }
    if (self) m_handlingInvalidSession = false;
}

// Tries to recover without the user: it drops the studio session and asks for a new one with the
// account session in memory. Only when there is none, or the request fails, does it fall back to
// sign-in.
QCoro::Task<> AccountController::handleUnauthorizedSession() {
    QPointer self = this;
    auto accounts = m_container.read(accountRepositoryProvider);
    try {
        co_await accounts->clearSession();
    } catch (...) {
    }
    if (!self) co_return;
    // Cleared before the next wait, so a quota refresh under way finds no session and stops
    // instead of saving the old one back.
    m_studioSession.reset();
    m_quotaOverview = QuotaOverview{};
    if (!m_accountSession) {
        showAccountRequired(tr("登录已失效，请重新验证手机号。"));
        co_return;
    }
    std::exception_ptr failure;
    std::optional<StudioSession> session;
    try {
        session = co_await accounts->createUnifiedAccountSession(*m_accountSession);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        showAccountRequired(userMessage(failure));
        co_return;
    }
    m_studioSession = session;
    m_state = AccountState::signedIn;
    syncQuotaOverview(session->quotaBalances);
    notify();
}

// Contains no wait; it is a coroutine only so that it can be awaited or run detached like the
// others.
QCoro::Task<> AccountController::setPrivacyPolicyAccepted(bool accepted) {
    m_privacyPolicyAccepted = accepted;
    m_preferences->setPrivacyPolicyAccepted(accepted);
    notify();
    co_return;
}

QCoro::Task<> AccountController::logoutAccount() {
    QPointer self = this;
    if (m_accountSession) {
        auto accounts = m_container.read(accountRepositoryProvider);
        bool failed = false;
        try {
            co_await accounts->logoutAccount(*m_accountSession);
        } catch (...) {
            failed = true;
        }
        // If the logout call fails, the stored session is still cleared locally, so signing out
        // works offline too. The pointer check comes after this, so the clearing is done even when
        // the controller is gone.
        if (failed) {
            try {
                co_await accounts->clearSession();
            } catch (...) {
            }
        }
        if (!self) co_return;
    }
    m_accountSession.reset();
    m_studioSession.reset();
    m_quotaOverview = QuotaOverview{};
    m_codeSent = false;
    m_pendingPhone.clear();
    m_resendAvailableAt.reset();
    showAccountRequired();
}

void AccountController::rememberLastRoute(const QString& location) {
    // The launch route is not remembered; otherwise preferredHomeRoute() could send a signed-in
    // user back to it.
    if (location == routes::launch) return;
    try {
        m_preferences->setLastRoute(location);
    } catch (...) {
        // Losing the remembered route is not worth breaking navigation, so the error is reported
        // and not passed on.
        reportUncaught(std::current_exception());
    }
}

QString AccountController::preferredHomeRoute() const {
    return m_preferences->getLastRoute().value_or(QString(routes::dashboard));
}

// The launch screen goes away only when startup has finished, the state is signedIn, a studio
// session exists and the service has not failed. A status of checking does not by itself bring it
// back.
bool AccountController::shouldShowLaunchScreen() const {
    return !(m_initialized && m_state == AccountState::signedIn && m_serviceStatus != ServiceStatus::failed &&
             m_studioSession.has_value());
}

QString AccountController::serviceStatusName() const {
    // There is no default case, so a compiler can warn when an enumerator is added; checking
    // shares the final return.
    switch (m_serviceStatus) {
        case ServiceStatus::connected: return QStringLiteral("connected");
        case ServiceStatus::failed: return QStringLiteral("failed");
        case ServiceStatus::checking: break;
    }
    return QStringLiteral("checking");
}

QString AccountController::phoneMasked() const { return m_accountSession ? m_accountSession->account.phoneMasked : QString(); }

QString AccountController::workflowEngineName() const {
    // The translated fallback applies only without a session; a session's own name is returned as
    // it is, even when empty.
    return m_studioSession ? m_studioSession->publicEngineInfo.workflowEngineName : tr("Kestrova 自研算法引擎");
}

QString AccountController::engineStatus() const {
    return m_studioSession ? m_studioSession->publicEngineInfo.engineStatus : QString();
}

const Provider<AccountController> accountControllerProvider(
    "accountControllerProvider",
    [](ProviderContainer& c) {
        // Repositories are read at each use, so a rebuilt API client reaches them while the
        // controller keeps its identity for the router and the screens.
        auto controller = std::make_shared<AccountController>(c, c.watch(appPreferencesProvider),
                                                              c.watch(sessionInvalidationNotifierProvider),
                                                              c.read(clockProvider));
        // Connected before start(), because startup reads the stored session and may have to wait
        // for the keyring; the notice would otherwise miss that first wait.
        controller->watchSecureStore(c.read(secureTokenStorageProvider)->storeActivity());
        controller->start();
        return controller;
    },
    [](AccountController& controller) { controller.dispose(); });

}  // namespace kestrova
