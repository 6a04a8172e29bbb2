/*
 * Turns the account controller's state into what the sign-in screen shows: which panel, which
 * banner, the button texts and whether they are enabled. Only the typed phone number and code are
 * kept here; the rest is computed from the controller on demand. Controller signals, a language
 * change and a one-second timer all lead to refresh, which publishes the derived properties that
 * changed. User actions go the other way, as detached calls on the controller whose outcome
 * returns through those same signals.
 */
#include "features/auth/presentation/pages/launch_page_state.h"

#include "core/async/guarded.h"
#include "core/i18n/language.h"
#include "core/platform/url_opener.h"

namespace kestrova {

namespace {
// Keeps ASCII digits only and stops once the limit is reached: "12a-345" with a limit of 4 gives
// "1234". Digits of other scripts are dropped, which QChar::isDigit would let through.
QString digitsOnly(const QString& text, int maxLength) {
    QString digits;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) digits.append(ch);
        if (digits.size() == maxLength) break;
    }
    return digits;
}

// Holds its own shared pointer, so the controller outlives the request even if the page is closed
// meanwhile. The bool result is dropped because the screen learns the outcome from the
// controller's properties.
QCoro::Task<> sendCodeTask(std::shared_ptr<AccountController> controller, QString phone) {
    (void)co_await controller->sendPhoneCode(phone);
}
QCoro::Task<> verifyTask(std::shared_ptr<AccountController> controller, QString code, QString phone) {
    (void)co_await controller->verifyPhoneCode(code, phone);
}
}  // namespace

LaunchPageState::LaunchPageState(std::shared_ptr<AccountController> controller, std::shared_ptr<UrlOpener> urlOpener,
                                 QUrl privacyPolicyUrl, QObject* parent)
    : PageState(parent),
      m_controller(std::move(controller)),
      m_urlOpener(std::move(urlOpener)),
      m_privacyPolicyUrl(std::move(privacyPolicyUrl)) {
    using L = LaunchPageState;
    // Each signal is paired with the getter whose value decides whether it fires. A new derived
    // property needs an entry here, and the controller signals it depends on belong in the loop
    // below; otherwise it would change only at the next tick.
    m_changes.track(this, &L::panelChanged, &L::panel);
    m_changes.track(this, &L::busyChanged, &L::busy);
    m_changes.track(this, &L::sendButtonTextChanged, &L::sendButtonText);
    m_changes.track(this, &L::sendEnabledChanged, &L::sendEnabled);
    m_changes.track(this, &L::bannerChanged, &L::banner);
    m_changes.track(this, &L::bannerTextChanged, &L::bannerText);
    m_changes.track(this, &L::submitEnabledChanged, &L::submitEnabled);
    m_changes.track(this, &L::serviceErrorTextChanged, &L::serviceErrorText);
    m_changes.track(this, &L::statusTextChanged, &L::statusText);
    m_changes.track(this, &L::consentGivenChanged, &L::consentGiven);

    // Everything the screen derives from the controller.
    using C = AccountController;
    for (const auto signal : {&C::stateChanged, &C::serviceStatusChanged, &C::statusTextChanged, &C::messageChanged,
                              &C::serviceErrorChanged, &C::codeSentChanged, &C::resendAvailableAtChanged,
                              &C::privacyPolicyAcceptedChanged, &C::keyringWaitingChanged}) {
        connect(m_controller.get(), signal, this, &LaunchPageState::refresh);
    }
    // Several getters return tr() texts, which change with the language while the controller stays
    // the same.
    connect(&Language::instance(), &Language::changed, this, &LaunchPageState::refresh);
    connect(m_controller.get(), &C::pendingPhoneChanged, this, &LaunchPageState::restorePendingPhone);
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &LaunchPageState::tick);
    m_ticker.start();
    // The controller may already hold a pending number when the page is built, and no signal would
    // announce it.
    restorePendingPhone();
}

void LaunchPageState::setPhone(const QString& text) {
    // Filtering comes before the comparison, so typing a letter after the digits changes nothing
    // and emits nothing. No tracked getter reads the number, so no refresh is needed.
    const QString filtered = digitsOnly(text, kPhoneLength);
    if (filtered == m_phone) return;
    m_phone = filtered;
    Q_EMIT phoneChanged();
}

void LaunchPageState::setCode(const QString& text) {
    const QString filtered = digitsOnly(text, kCodeLength);
    if (filtered == m_code) return;
    m_code = filtered;
    Q_EMIT codeChanged();
}

void LaunchPageState::tick() {
    restorePendingPhone();
    // The countdown moves with the clock alone.
    refresh();
}

void LaunchPageState::refresh() { m_changes.publish(); }

void LaunchPageState::restorePendingPhone() {
    // Fills an empty field only, so a number the user is typing is not overwritten.
    if (!m_controller->pendingPhone().isEmpty() && m_phone.isEmpty()) setPhone(m_controller->pendingPhone());
}

bool LaunchPageState::busy() const {
    const auto state = m_controller->state();
    return state == AccountController::AccountState::sendingCode ||
           state == AccountController::AccountState::verifyingCode;
}

LaunchPageState::Panel LaunchPageState::panel() const {
    using S = AccountController::AccountState;
    // Tested first, so a failed service hides the form whatever the account state is.
    if (m_controller->serviceStatus() == AccountController::ServiceStatus::failed) return Panel::SERVICE_ERROR;
    const auto state = m_controller->state();
    // The form stays up while a code is being sent or checked; otherwise the panel would switch to
    // loading in the middle of sign-in. The remaining states, signedIn among them, show the
    // loading panel.
    if (state == S::accountRequired || state == S::sendingCode || state == S::verifyingCode) return Panel::FORM;
    return Panel::LOADING;
}

namespace {
// Each panel's name and its view.
struct PanelView {
    QString name;
    QString url;
};

PanelView panelView(LaunchPageState::Panel panel) {
    switch (panel) {
        case LaunchPageState::Panel::SERVICE_ERROR:
            return {QStringLiteral("serviceError"), QStringLiteral("qrc:/Kestrova/Auth/ServiceErrorPanel.qml")};
        case LaunchPageState::Panel::FORM:
            return {QStringLiteral("form"), QStringLiteral("qrc:/Kestrova/Auth/SignInForm.qml")};
        // Leaves the switch for the return below, which thus also serves as the fallback.
        case LaunchPageState::Panel::LOADING: break;
    }
    return {QStringLiteral("loading"), QStringLiteral("qrc:/Kestrova/Auth/LaunchStatusPanel.qml")};
}
}  // namespace

QString LaunchPageState::panelUrl() const { return panelView(panel()).url; }

QString LaunchPageState::panelName() const { return panelView(panel()).name; }

QString LaunchPageState::bannerName() const {
    switch (banner()) {
        case Banner::FAILURE: return QStringLiteral("error");
        case Banner::CODE_SENT: return QStringLiteral("codeSent");
        case Banner::NONE: break;
    }
    return QStringLiteral("none");
}

QString LaunchPageState::sendButtonText() const {
    const int seconds = m_controller->phoneCodeResendSeconds();
    // The countdown wins over the other labels: 42 seconds left gives "42s 后重试" with the button
    // disabled. At 0 the text depends on whether a code was already sent.
    if (seconds >= 1) return tr("%1s 后重试").arg(seconds);
    return m_controller->codeSent() ? tr("重新发送") : tr("获取验证码");
}

bool LaunchPageState::sendEnabled() const { return !busy() && m_controller->phoneCodeResendSeconds() == 0; }

LaunchPageState::Banner LaunchPageState::banner() const {
    // A message outranks the sent notice: if a code was sent and a later step sets a message, the
    // banner shows that message although codeSent is still true.
    if (m_controller->message()) return Banner::FAILURE;
    if (m_controller->codeSent()) return Banner::CODE_SENT;
    return Banner::NONE;
}

QString LaunchPageState::bannerText() const {
    switch (banner()) {
        case Banner::FAILURE: return m_controller->messageText();
        case Banner::CODE_SENT: return tr("验证码已发送，请查看短信。验证码在有效期内可直接登录。");
        case Banner::NONE: break;
    }
    return {};
}

bool LaunchPageState::submitEnabled() const { return !busy() && m_controller->privacyPolicyAccepted(); }

QString LaunchPageState::serviceErrorText() const {
    const auto& error = m_controller->serviceError();
    // The fallback is for an absent error only; one that is present but empty is shown as it is.
    return error ? *error : tr("请稍后重试。");
}

void LaunchPageState::sendCode() {
    // Checks the button's condition again, so a call from elsewhere, such as a key press, cannot
    // start a second request while one runs or the countdown is on.
    if (!sendEnabled()) return;
    runDetached(sendCodeTask(m_controller, m_phone));
}

void LaunchPageState::verify() {
    if (!m_controller->privacyPolicyAccepted() || busy()) return;
    runDetached(verifyTask(m_controller, m_code, m_phone));
}

void LaunchPageState::setConsent(bool accepted) {
    // Consent cannot change while a code is being sent or verified. The value itself lives in the
    // controller, and the screen follows its change signal.
    if (busy()) return;
    m_controller->requestPrivacyPolicyAccepted(accepted);
}

// Goes through setConsent so that the busy check applies here too.
void LaunchPageState::toggleConsent() { setConsent(!m_controller->privacyPolicyAccepted()); }

bool LaunchPageState::openPrivacyPolicy() { return m_urlOpener->open(m_privacyPolicyUrl); }

void LaunchPageState::retryConnection() { m_controller->requestRetryInitialization(); }

}  // namespace kestrova
