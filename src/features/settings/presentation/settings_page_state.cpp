#include "features/settings/presentation/settings_page_state.h"

#include <QPointer>

#include "core/config/app_config.h"
#include "features/auth/application/auth_controller.h"
#include "features/update/application/client_update_controller.h"

namespace kestrova {

namespace {
const QString kNotConnected = QStringLiteral("未连接");
const QString kNone = QStringLiteral("--");
}  // namespace

SettingsPageState::SettingsPageState(std::shared_ptr<AccountController> account,
                                     std::shared_ptr<ClientUpdateController> update,
                                     std::shared_ptr<DeviceProfileService> devices, QObject* parent)
    : PageState(parent), m_account(std::move(account)), m_update(std::move(update)), m_devices(std::move(devices)) {
    connect(m_account.get(), &AccountController::changed, this, &SettingsPageState::changed);
    connect(m_update.get(), &ClientUpdateController::changed, this, &SettingsPageState::changed);
    // Without a profile the device lines read as not connected: a failure says nothing.
    if (m_devices) run([this] { return loadDevice(); }, {}, [](const QString&) {});
}

SettingsPageState::~SettingsPageState() = default;

QCoro::Task<> SettingsPageState::loadDevice() {
    QPointer self = this;
    auto devices = m_devices;
    DeviceProfile profile = co_await devices->getCurrentProfile();
    if (!self) co_return;
    m_device = std::move(profile);
    Q_EMIT changed();
}

bool SettingsPageState::connectedSession() const { return m_account->hasStudioSession() && m_device; }

QString SettingsPageState::deviceName() const { return connectedSession() ? m_device->deviceName : kNotConnected; }

QString SettingsPageState::deviceId() const { return connectedSession() ? m_device->deviceId : kNone; }

QString SettingsPageState::systemVersion() const {
    return connectedSession() ? m_device->platform + QLatin1Char(' ') + m_device->osVersion : kNone;
}

QString SettingsPageState::clientVersionText() { return clientVersion(); }

QString SettingsPageState::phoneText() const {
    return m_account->hasAccountSession() ? m_account->phoneMasked() : QStringLiteral("未登录");
}

QString SettingsPageState::updateStatus() const { return m_update->statusLabel(); }
bool SettingsPageState::hasUpdate() const { return m_update->hasUpdate(); }
QString SettingsPageState::updateVersion() const { return m_update->updateVersion(); }
QString SettingsPageState::releaseNotesText() const { return m_update->releaseNotes().join(QLatin1Char('\n')); }
QString SettingsPageState::updateMessage() const { return m_update->messageText(); }

bool SettingsPageState::checkEnabled() const {
    return m_update->state() != ClientUpdateController::UpdateState::checking;
}

bool SettingsPageState::installVisible() const {
    return m_update->hasUpdate() && m_update->state() == ClientUpdateController::UpdateState::available;
}

QString SettingsPageState::installText() const {
    return m_update->requiresUpdate() ? QStringLiteral("立即更新") : QStringLiteral("下载并安装");
}

QString SettingsPageState::balanceText() const { return QString::number(m_account->quotaRemaining()) + QStringLiteral(" 点"); }
QString SettingsPageState::totalText() const { return QString::number(m_account->quotaTotal()) + QStringLiteral(" 点"); }

namespace {
template <class Read>
QString engineLine(const AccountController& account, Read read, const QString& fallback) {
    const auto& session = account.studioSession();
    return session ? read(session->publicEngineInfo) : fallback;
}
}  // namespace

QString SettingsPageState::workflowEngine() const {
    return engineLine(*m_account, [](const PublicEngineInfo& e) { return e.workflowEngineName; },
                      QStringLiteral("Kestrova 自研算法引擎"));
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
    return engineLine(*m_account, [](const PublicEngineInfo& e) { return e.engineStatus; }, kNotConnected);
}

QString SettingsPageState::serviceHealth() const {
    return m_account->serviceConnected() ? QStringLiteral("服务端已连接") : QStringLiteral("服务端连接失败");
}

QString SettingsPageState::serviceError() const { return m_account->serviceErrorText(); }

void SettingsPageState::logout() { m_account->requestLogout(); }
void SettingsPageState::checkForUpdate() {
    if (checkEnabled()) m_update->requestCheck();
}
void SettingsPageState::downloadAndInstall() {
    if (installVisible()) m_update->requestDownloadAndInstall();
}
void SettingsPageState::recheckConnection() { m_account->requestRetryInitialization(); }

}  // namespace kestrova
