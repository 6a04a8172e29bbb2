#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/provider_container.h"
#include "core/session/session_records.h"
#include "shared/models/property_changes.h"

namespace kestrova {

class AppPreferences;
class Clock;
class SecureStoreActivity;
class SessionInvalidationNotifier;

// The coin balance: the "Z_COIN" row's remaining and total.
struct QuotaOverview {
    std::int64_t remaining = 0;
    std::int64_t total = 0;
    friend bool operator==(const QuotaOverview&, const QuotaOverview&) = default;
};

// Knows whether the program can work: service health, the account and service sessions and the
// coin balance. Drives start-up restore, sign-in, recovery from a rejected session and logout.
// Each property has its own change signal, emitted only when its value changed.
class AccountController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(AccountState state READ state NOTIFY stateChanged)
    Q_PROPERTY(ServiceStatus serviceStatus READ serviceStatus NOTIFY serviceStatusChanged)
    Q_PROPERTY(QString serviceStatusName READ serviceStatusName NOTIFY serviceStatusChanged)
    Q_PROPERTY(bool serviceConnected READ serviceConnected NOTIFY serviceConnectedChanged)
    Q_PROPERTY(QString serviceStatusLabel READ serviceStatusLabel NOTIFY serviceConnectedChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
    Q_PROPERTY(QString serviceError READ serviceErrorText NOTIFY serviceErrorChanged)
    Q_PROPERTY(bool initialized READ initialized NOTIFY initializedChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged)
    Q_PROPERTY(QString pendingPhone READ pendingPhone NOTIFY pendingPhoneChanged)
    Q_PROPERTY(bool privacyPolicyAccepted READ privacyPolicyAccepted NOTIFY privacyPolicyAcceptedChanged)
    Q_PROPERTY(double quotaRemaining READ quotaRemaining NOTIFY quotaRemainingChanged)
    Q_PROPERTY(double quotaTotal READ quotaTotal NOTIFY quotaTotalChanged)
    Q_PROPERTY(bool hasStudioSession READ hasStudioSession NOTIFY hasStudioSessionChanged)
    Q_PROPERTY(bool hasAccountSession READ hasAccountSession NOTIFY hasAccountSessionChanged)
    Q_PROPERTY(QString phoneMasked READ phoneMasked NOTIFY phoneMaskedChanged)
    Q_PROPERTY(QString workflowEngineName READ workflowEngineName NOTIFY workflowEngineNameChanged)
    Q_PROPERTY(QString engineStatus READ engineStatus NOTIFY engineStatusChanged)
    Q_PROPERTY(bool keyringWaiting READ keyringWaiting NOTIFY keyringWaitingChanged)
    Q_PROPERTY(QString keyringNotice READ keyringNotice NOTIFY keyringWaitingChanged)

public:
    enum class AccountState { unknown, refreshing, signedIn, unavailable, sendingCode, verifyingCode, accountRequired };
    Q_ENUM(AccountState)
    enum class ServiceStatus { checking, connected, failed };
    Q_ENUM(ServiceStatus)

    AccountController(ProviderContainer& container, std::shared_ptr<AppPreferences> preferences,
                      std::shared_ptr<SessionInvalidationNotifier> notifier, std::shared_ptr<Clock> clock,
                      QObject* parent = nullptr);
    ~AccountController() override;

    // Starts the start-up check without waiting for it (what the provider does on creation).
    void start();

    QCoro::Task<> initialize();
    QCoro::Task<> retryInitialization();
    QCoro::Task<bool> sendPhoneCode(QString phone);
    QCoro::Task<bool> verifyPhoneCode(QString code, QString phone);
    QCoro::Task<> setPrivacyPolicyAccepted(bool accepted);
    QCoro::Task<> logoutAccount();
    // Re-reads the quota rows; a failure reaches the caller and changes nothing.
    QCoro::Task<> refreshQuotaState();
    QCoro::Task<> handleUnauthorizedSession();
    void rememberLastRoute(const QString& location);
    [[nodiscard]] QString preferredHomeRoute() const;
    [[nodiscard]] bool shouldShowLaunchScreen() const;
    [[nodiscard]] int phoneCodeResendSeconds() const;
    void dispose();

    // Fire-and-forget forms for the screens.
    Q_INVOKABLE void requestRetryInitialization();
    Q_INVOKABLE void requestLogout();
    Q_INVOKABLE void requestPrivacyPolicyAccepted(bool accepted);

    [[nodiscard]] AccountState state() const { return m_state; }
    [[nodiscard]] ServiceStatus serviceStatus() const { return m_serviceStatus; }
    // "checking", "connected" or "failed", for the views.
    [[nodiscard]] QString serviceStatusName() const;
    [[nodiscard]] bool serviceConnected() const { return m_serviceStatus == ServiceStatus::connected; }
    // The shell's badge: "服务正常" or "服务异常".
    [[nodiscard]] QString serviceStatusLabel() const {
        return serviceConnected() ? tr("服务正常") : tr("服务异常");
    }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] const std::optional<QString>& message() const { return m_message; }
    [[nodiscard]] QString messageText() const { return m_message.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& serviceError() const { return m_serviceError; }
    [[nodiscard]] QString serviceErrorText() const { return m_serviceError.value_or(QString()); }
    [[nodiscard]] bool initialized() const { return m_initialized; }
    [[nodiscard]] bool handlingInvalidSession() const { return m_handlingInvalidSession; }
    [[nodiscard]] bool codeSent() const { return m_codeSent; }
    [[nodiscard]] QString pendingPhone() const { return m_pendingPhone; }
    [[nodiscard]] const std::optional<QDateTime>& resendAvailableAt() const { return m_resendAvailableAt; }
    [[nodiscard]] bool privacyPolicyAccepted() const { return m_privacyPolicyAccepted; }
    [[nodiscard]] QuotaOverview quotaOverview() const { return m_quotaOverview; }
    [[nodiscard]] qint64 quotaRemaining() const { return m_quotaOverview.remaining; }
    [[nodiscard]] qint64 quotaTotal() const { return m_quotaOverview.total; }
    [[nodiscard]] const std::optional<UnifiedAccountSession>& accountSession() const { return m_accountSession; }
    [[nodiscard]] const std::optional<StudioSession>& studioSession() const { return m_studioSession; }
    [[nodiscard]] bool hasStudioSession() const { return m_studioSession.has_value(); }
    [[nodiscard]] bool hasAccountSession() const { return m_accountSession.has_value(); }
    [[nodiscard]] QString phoneMasked() const;
    [[nodiscard]] QString workflowEngineName() const;
    [[nodiscard]] QString engineStatus() const;

    // Follows the encrypted store: while it waits on a desktop prompt the screens say why.
    void watchSecureStore(SecureStoreActivity* activity);
    [[nodiscard]] bool keyringWaiting() const;
    [[nodiscard]] QString keyringNotice() const;


Q_SIGNALS:
    void stateChanged();
    // serviceStatus and its name.
    void serviceStatusChanged();
    // serviceConnected and the badge label made from it.
    void serviceConnectedChanged();
    void statusTextChanged();
    void messageChanged();
    void serviceErrorChanged();
    void initializedChanged();
    void codeSentChanged();
    void pendingPhoneChanged();
    // When a new code may be requested (phoneCodeResendSeconds also moves with the clock).
    void resendAvailableAtChanged();
    void privacyPolicyAcceptedChanged();
    void quotaRemainingChanged();
    void quotaTotalChanged();
    void hasAccountSessionChanged();
    void phoneMaskedChanged();
    // Any part of the held service session: token, quota rows, engine names.
    void studioSessionChanged();
    void hasStudioSessionChanged();
    void workflowEngineNameChanged();
    void engineStatusChanged();
    void keyringWaitingChanged();
    // The coin balance was read again; summaries built on it are out of date.
    void quotaRefreshed();

private:
    QCoro::Task<> handleInvalidSession();
    QCoro::Task<bool> checkHealth();
    void showAccountRequired(std::optional<QString> message = std::nullopt);
    void syncQuotaOverview(const QList<QuotaBalance>& rows);
    // Emits the signal of every property that changed since the last call.
    void notify() { m_changes.publish(); }

    ProviderContainer& m_container;
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<SessionInvalidationNotifier> m_notifier;
    std::shared_ptr<Clock> m_clock;
    QMetaObject::Connection m_invalidationConnection;
    QPointer<SecureStoreActivity> m_secureStoreActivity;

    AccountState m_state = AccountState::unknown;
    ServiceStatus m_serviceStatus = ServiceStatus::checking;
    const char* m_statusText = QT_TR_NOOP("正在连接服务端...");
    std::optional<QString> m_message;
    std::optional<QString> m_serviceError;
    std::optional<UnifiedAccountSession> m_accountSession;
    std::optional<StudioSession> m_studioSession;
    QuotaOverview m_quotaOverview;
    bool m_initialized = false;
    bool m_handlingInvalidSession = false;
    bool m_codeSent = false;
    QString m_pendingPhone;
    std::optional<QDateTime> m_resendAvailableAt;
    bool m_privacyPolicyAccepted = false;
    PropertyChanges m_changes;
};

extern const Provider<AccountController> accountControllerProvider;

}  // namespace kestrova
