/*
 * Supplies the settings page with its texts, choices and actions. Most texts are computed on
 * demand from the account controller, the update controller and the loaded device profile. Signals
 * from either controller, the arrival of the profile and a language change all lead to refresh(),
 * which publishes the signal and getter pairs registered with m_changes. Preferences and the log
 * folder are supplied after construction through keepSettingsIn() and setLogFolder(), and the
 * methods that use them cope with their absence.
 */
#include "features/settings/presentation/settings_page_state.h"

#include <QDir>
#include <QPointer>

#include "core/config/app_config.h"
#include "core/i18n/language.h"
#include "core/i18n/plural_count.h"
#include "core/platform/url_opener.h"
#include "core/storage/app_preferences.h"
#include "features/auth/application/auth_controller.h"
#include "features/export/presentation/export_presets.h"
#include "features/update/application/client_update_controller.h"

namespace kestrova {

namespace {
// A function rather than a constant, so that tr() runs on each use and follows the current
// language. A constant would keep the text it got at program start.
QString notConnected() { return SettingsPageState::tr("未连接"); }
const QString kNone = QStringLiteral("--");
}  // namespace

// The preset editor's fixed choices.
namespace {
// The value is a fixed token that stays the same in every language; only the label is meant for
// display and may be translated.
QVariantMap choice(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// Like the other lists here, it is built on each call so that its labels come out in the language
// in force at that moment.
QVariantList sizingChoices() {
    return {choice(QStringLiteral("box"), SettingsPageState::tr("固定宽高")),
            choice(QStringLiteral("width"), SettingsPageState::tr("固定宽度，高度随图")),
            choice(QStringLiteral("longest_side"), SettingsPageState::tr("最长边"))};
}

QVariantList fitChoices() {
    return {choice(QStringLiteral("pad"), SettingsPageState::tr("留白补齐，不裁切商品")),
            choice(QStringLiteral("crop"), SettingsPageState::tr("裁剪填满"))};
}

QVariantList formatChoices() {
    return {choice(QStringLiteral("jpeg"), QStringLiteral("JPEG")), choice(QStringLiteral("png"), QStringLiteral("PNG"))};
}

QVariantList backgroundChoices() {
    return {choice(QStringLiteral("#ffffff"), SettingsPageState::tr("白色")),
            choice(QStringLiteral("#f5f5f5"), SettingsPageState::tr("浅灰")),
            choice(QStringLiteral("#000000"), SettingsPageState::tr("黑色"))};
}
}  // namespace

// account and update are dereferenced without a check and must not be null. devices may be null,
// which skips loading the profile. Null presets are replaced by an ExportPresets built on nullptr,
// so the preset methods can use m_presets without testing it.
SettingsPageState::SettingsPageState(std::shared_ptr<AccountController> account,
                                     std::shared_ptr<ClientUpdateController> update,
                                     std::shared_ptr<DeviceProfileService> devices,
                                     std::shared_ptr<ExportPresets> presets, QObject* parent)
    : PageState(parent),
      m_account(std::move(account)),
      m_update(std::move(update)),
      m_devices(std::move(devices)),
      m_presets(presets ? std::move(presets) : std::make_shared<ExportPresets>(nullptr)) {
    fillChoices();
    // Texts made here follow the language; the choice models are filled again in place.
    connect(&Language::instance(), &Language::changed, this, [this] {
        fillChoices();
        refresh();
        Q_EMIT languageIndexChanged();
    });
    using S = SettingsPageState;
    // Each line ties a change signal to the getter whose value it announces. A getter missing from
    // this list is not announced by refresh(), so a new text that depends on the controllers or
    // the device needs a line here. The notification switch and the language index are absent
    // because the code that changes them emits their signals directly.
    m_changes.track(this, &S::deviceNameChanged, &S::deviceName);
    m_changes.track(this, &S::deviceIdChanged, &S::deviceId);
    m_changes.track(this, &S::systemVersionChanged, &S::systemVersion);
    m_changes.track(this, &S::phoneTextChanged, &S::phoneText);
    m_changes.track(this, &S::updateStatusChanged, &S::updateStatus);
    m_changes.track(this, &S::hasUpdateChanged, &S::hasUpdate);
    m_changes.track(this, &S::updateVersionChanged, &S::updateVersion);
    m_changes.track(this, &S::releaseNotesTextChanged, &S::releaseNotesText);
    m_changes.track(this, &S::updateMessageChanged, &S::updateMessage);
    m_changes.track(this, &S::checkEnabledChanged, &S::checkEnabled);
    m_changes.track(this, &S::installVisibleChanged, &S::installVisible);
    m_changes.track(this, &S::installTextChanged, &S::installText);
    m_changes.track(this, &S::balanceTextChanged, &S::balanceText);
    m_changes.track(this, &S::totalTextChanged, &S::totalText);
    m_changes.track(this, &S::workflowEngineChanged, &S::workflowEngine);
    m_changes.track(this, &S::imageEngineChanged, &S::imageEngine);
    m_changes.track(this, &S::copyEngineChanged, &S::copyEngine);
    m_changes.track(this, &S::posterEngineChanged, &S::posterEngine);
    m_changes.track(this, &S::engineStatusChanged, &S::engineStatus);
    m_changes.track(this, &S::serviceHealthChanged, &S::serviceHealth);
    m_changes.track(this, &S::serviceErrorChanged, &S::serviceError);

    // What the page reads of the two controllers.
    using A = AccountController;
    // The braced list needs one common pointer type, so a signal with different parameters cannot
    // join it and needs its own connect(). A getter that reads further account data needs the
    // matching signal here, or its text stays old until something else triggers a refresh.
    for (const auto signal : {&A::hasStudioSessionChanged, &A::studioSessionChanged, &A::hasAccountSessionChanged,
                              &A::phoneMaskedChanged, &A::quotaRemainingChanged, &A::quotaTotalChanged,
                              &A::serviceConnectedChanged, &A::serviceErrorChanged}) {
        connect(m_account.get(), signal, this, &SettingsPageState::refresh);
    }
    using U = ClientUpdateController;
    // These cover what the update getters read: the state decides checkEnabled() and
    // installVisible(), and requiresUpdate() decides the wording of installText().
    for (const auto signal : {&U::stateChanged, &U::statusLabelChanged, &U::hasUpdateChanged, &U::updateVersionChanged,
                              &U::releaseNotesChanged, &U::messageChanged, &U::requiresUpdateChanged}) {
        connect(m_update.get(), signal, this, &SettingsPageState::refresh);
    }
    // Without a profile the device lines read as not connected: a failure says nothing.
    if (m_devices) run([this] { return loadDevice(); }, {}, [](const QString&) {});
}

SettingsPageState::~SettingsPageState() = default;

QCoro::Task<> SettingsPageState::loadDevice() {
    QPointer self = this;
    // The local copy lives in the coroutine's frame and keeps the service alive during the wait,
    // even if this page state is destroyed meanwhile.
    auto devices = m_devices;
    DeviceProfile profile = co_await devices->getCurrentProfile();
    // After the wait, this object may be gone. The guard must come before m_device is written or
    // refresh() is called.
    if (!self) co_return;
    m_device = std::move(profile);
    refresh();
}

void SettingsPageState::keepSettingsIn(std::shared_ptr<AppPreferences> preferences) {
    m_preferences = std::move(preferences);
    // The switch reads as on until preferences arrive, and the stored value may be off, so the
    // page has to read it again.
    Q_EMIT desktopNotificationsChanged();
}

bool SettingsPageState::desktopNotifications() const {
    return !m_preferences || m_preferences->desktopNotificationsEnabled();
}

void SettingsPageState::setDesktopNotifications(bool enabled) {
    // Without preferences there is nowhere to keep the setting, so the call is ignored. Setting
    // the current value again neither writes nor signals.
    if (!m_preferences || enabled == desktopNotifications()) return;
    m_preferences->setDesktopNotificationsEnabled(enabled);
    Q_EMIT desktopNotificationsChanged();
}

void SettingsPageState::refresh() { m_changes.publish(); }

// Run by the constructor and again on each language change. The order of the language rows is
// fixed by languageIndex() and chooseLanguage(), which work with row numbers.
void SettingsPageState::fillChoices() {
    m_sizingChoices.setItems(sizingChoices());
    m_fitChoices.setItems(fitChoices());
    m_formatChoices.setItems(formatChoices());
    m_backgroundChoices.setItems(backgroundChoices());
    // Each language by its own name, whatever the program speaks.
    m_languageChoices.setItems({choice(Language::key(Language::Choice::system), tr("跟随系统")),
                                choice(Language::key(Language::Choice::chinese), QStringLiteral("简体中文")),
                                choice(Language::key(Language::Choice::english), QStringLiteral("English"))});
}

// The results are row positions in m_languageChoices and must agree with fillChoices() and with
// kByIndex in chooseLanguage(). English, for example, is the third row, returns 2 here and is
// kByIndex[2] there.
int SettingsPageState::languageIndex() const {
    switch (Language::instance().choice()) {
    case Language::Choice::system:
        return 0;
    case Language::Choice::chinese:
        return 1;
    case Language::Choice::english:
        return 2;
    }
    // The switch names each choice and has no default, which lets a compiler warn about a newly
    // added enumerator. This line gives a defined result for a value outside those listed.
    return 1;
}

void SettingsPageState::chooseLanguage(int index) {
    static constexpr Language::Choice kByIndex[] = {Language::Choice::system, Language::Choice::chinese,
                                                    Language::Choice::english};
    // The table has three entries, so 0 to 2 pass. An index of -1, which a list without a
    // selection commonly reports, changes nothing.
    if (index < 0 || index >= int(std::size(kByIndex))) return;
    const Language::Choice choice = kByIndex[index];
    // The choice is saved when preferences are present, but the language is applied either way, so
    // without them it lasts only for this run.
    if (m_preferences) m_preferences->setLanguage(Language::key(choice));
    Language::instance().apply(choice);
    // Announced here as well as in the handler for Language::changed, so the index is updated
    // without relying on apply() to emit that signal.
    Q_EMIT languageIndexChanged();
}

// The device getters dereference m_device only after this test. A profile that is already loaded
// stays hidden while there is no studio session and shows again once there is one.
bool SettingsPageState::connectedSession() const { return m_account->hasStudioSession() && m_device; }

QString SettingsPageState::deviceName() const { return connectedSession() ? m_device->deviceName : notConnected(); }

QString SettingsPageState::deviceId() const { return connectedSession() ? m_device->deviceId : kNone; }

QString SettingsPageState::systemVersion() const {
    return connectedSession() ? m_device->platform + QLatin1Char(' ') + m_device->osVersion : kNone;
}

QString SettingsPageState::clientVersionText() { return clientVersion(); }

// Tests the account session, not the studio session that the device lines depend on, so a phone
// number can be shown while those lines read as not connected.
QString SettingsPageState::phoneText() const {
    return m_account->hasAccountSession() ? m_account->phoneMasked() : tr("未登录");
}

QString SettingsPageState::updateStatus() const { return m_update->statusLabel(); }
bool SettingsPageState::hasUpdate() const { return m_update->hasUpdate(); }
QString SettingsPageState::updateVersion() const { return m_update->updateVersion(); }
// Puts one note on each line; an empty list gives an empty text.
QString SettingsPageState::releaseNotesText() const { return m_update->releaseNotes().join(QLatin1Char('\n')); }
QString SettingsPageState::updateMessage() const { return m_update->messageText(); }

bool SettingsPageState::checkEnabled() const {
    // A running download keeps the controller busy; a check then would only be ignored.
    const auto state = m_update->state();
    return state != ClientUpdateController::UpdateState::checking &&
           state != ClientUpdateController::UpdateState::downloading;
}

bool SettingsPageState::installVisible() const {
    // Both conditions are needed: in any other state, such as downloading, the install action is
    // hidden even if hasUpdate() is true.
    return m_update->hasUpdate() && m_update->state() == ClientUpdateController::UpdateState::available;
}

QString SettingsPageState::installText() const {
    return m_update->requiresUpdate() ? tr("立即更新") : tr("下载并安装");
}

QString SettingsPageState::balanceText() const {
    // The quota is used twice: through pluralCount() it selects the plural form of the
    // translation, and through arg() it replaces %1. With 5 remaining, the source text becomes "5
    // 点".
    return tr("%1 点", nullptr, pluralCount(m_account->quotaRemaining())).arg(m_account->quotaRemaining());
}
QString SettingsPageState::totalText() const {
    return tr("%1 点", nullptr, pluralCount(m_account->quotaTotal())).arg(m_account->quotaTotal());
}

namespace {
// Reads one field of the session's engine information. The fallback stands in only for a missing
// session; a session that carries an empty name yields that empty name.
template <class Read>
QString engineLine(const AccountController& account, Read read, const QString& fallback) {
    const auto& session = account.studioSession();
    return session ? read(session->publicEngineInfo) : fallback;
}
}  // namespace

QString SettingsPageState::workflowEngine() const {
    return engineLine(*m_account, [](const PublicEngineInfo& e) { return e.workflowEngineName; },
                      tr("Kestrova 自研算法引擎"));
}
QString SettingsPageState::imageEngine() const {
    return engineLine(*m_account, [](const PublicEngineInfo& e) { return e.imageEngineName; },
                      QStringLiteral("Kestrova Vision Engine"));
}
QString SettingsPageState::copyEngine() const {
    return engineLine(*m_account, [](const PublicEngineInfo& e) { return e.copyEngineName; },
                      QStringLiteral("Kestrova Copy Engine"));
}
QString SettingsPageState::posterEngine() const {
    return engineLine(*m_account, [](const PublicEngineInfo& e) { return e.posterEngineName; },
                      QStringLiteral("Kestrova Poster Engine"));
}
QString SettingsPageState::engineStatus() const {
    // Without a session the status reads as not connected, whereas the engine names above fall
    // back to a fixed name.
    return engineLine(*m_account, [](const PublicEngineInfo& e) { return e.engineStatus; }, notConnected());
}

QString SettingsPageState::serviceHealth() const {
    return m_account->serviceConnected() ? tr("服务端已连接") : tr("服务端连接失败");
}

QString SettingsPageState::serviceError() const { return m_account->serviceErrorText(); }

void SettingsPageState::logout() { m_account->requestLogout(); }
void SettingsPageState::checkForUpdate() {
    // The condition behind the button is tested again at the moment of the call, so a click that
    // arrives after the state has changed does nothing. downloadAndInstall() does the same with
    // installVisible().
    if (checkEnabled()) m_update->requestCheck();
}
void SettingsPageState::downloadAndInstall() {
    if (installVisible()) m_update->requestDownloadAndInstall();
}
// Asks the account controller to repeat its initialization. Any change in the outcome comes back
// through the signals connected in the constructor.
void SettingsPageState::recheckConnection() { m_account->requestRetryInitialization(); }

void SettingsPageState::setLogFolder(QString folder, std::shared_ptr<UrlOpener> opener) {
    m_logFolder = std::move(folder);
    m_urlOpener = std::move(opener);
}

void SettingsPageState::openLogFolder() {
    // The tests run from left to right and stop at the first failure, so the opener is called only
    // with a non-empty path whose folder exists. mkpath() creates missing parent folders and also
    // succeeds when the folder is already there. Each failure leads to the same notice.
    if (m_logFolder.isEmpty() || !m_urlOpener || !QDir().mkpath(m_logFolder) || !m_urlOpener->openFolder(m_logFolder)) {
        notify(tr("无法打开日志文件夹。"));
    }
}

// ---- export presets ----


QString SettingsPageState::savePreset(const QVariantMap& draft) {
    // An empty refusal means success. Only success is notified here; a refusal is returned for the
    // caller to show, unlike in removePreset(), which notifies both outcomes.
    const QString refusal = m_presets->saveDraft(draft);
    if (refusal.isEmpty()) notify(tr("导出规格已保存。"));
    return refusal;
}

QString SettingsPageState::removePreset(const QString& id) {
    const QString refusal = m_presets->remove(id);
    // The refusal text itself serves as the notice, so the caller need not show it again.
    notify(refusal.isEmpty() ? tr("导出规格已删除。") : refusal);
    return refusal;
}

bool SettingsPageState::presetCopyable(const QString& id) const {
    const auto preset = m_presets->find(id);
    // An unknown id gives false before the preset is read. Only built-in presets qualify, and
    // among them not one that reports isOriginal().
    return preset && preset->builtIn && !preset->isOriginal();
}

QString SettingsPageState::removePresetQuestion(const QString& name) const {
    return tr("删除导出规格“%1”？").arg(name);
}

QString SettingsPageState::megabytesText(const QString& kilobytes) const {
    bool ok = false;
    const qint64 value = kilobytes.trimmed().toLongLong(&ok);
    // Empty, non-numeric, out-of-range and negative input gives an empty text, without a unit.
    // Surrounding spaces are accepted because the text is trimmed first.
    if (!ok || value < 0) return {};
    // Two fixed decimals guarantee a decimal point, so the loop below cannot eat zeros of the
    // whole number. 1536 gives "1.50" and then "1.5 MB"; 10240 gives "10.00", stops at "10." and
    // becomes "10 MB".
    QString text = QString::number(double(value) / 1024, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    // Reached with a trailing point when both decimals were zero. Small values end up here too: 5
    // rounds to "0.00" and reads "0 MB".
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text + QStringLiteral(" MB");
}

}  // namespace kestrova
