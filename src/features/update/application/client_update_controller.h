#pragma once
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/platform/installer_handover.h"
#include "core/providers/provider_container.h"
#include "features/update/domain/client_update.h"
#include "shared/models/property_changes.h"

namespace kestrova {

class ProcessLauncher;
class WorkNotices;

// Checks the update feed, and on request downloads the installer, verifies it and hands over to it.
// Each property has its own change signal, emitted only when its value changed.
class ClientUpdateController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(UpdateState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY hasUpdateChanged)
    Q_PROPERTY(QString updateVersion READ updateVersion NOTIFY updateVersionChanged)
    Q_PROPERTY(QStringList releaseNotes READ releaseNotes NOTIFY releaseNotesChanged)
    Q_PROPERTY(QStringList gateNotes READ gateNotes NOTIFY gateNotesChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progressValue NOTIFY progressChanged)
    Q_PROPERTY(bool requiresUpdate READ requiresUpdate NOTIFY requiresUpdateChanged)
    Q_PROPERTY(bool blocking READ blocking NOTIFY blockingChanged)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY statusLabelChanged)
    Q_PROPERTY(QString gateButtonText READ gateButtonText NOTIFY gateButtonTextChanged)

public:
    enum class UpdateState { idle, checking, latest, available, downloading, failed };
    Q_ENUM(UpdateState)

    struct Settings {
        QString currentVersion;
        QString feedUrl;
        // Base64 raw Ed25519 public key; empty: entries are not signed.
        QString publicKey;
        // Where the download folder is made; empty: the system's temporary folder.
        QString temporaryFolder;
        HandOverKind handOverKind = nativeHandOverKind();
        // The program started again after installing; empty: this executable.
        QString applicationPath;
        std::chrono::milliseconds exitDelay{350};
        // Certificates trusted for the update host besides the system's (a local stand-in's).
        QList<QSslCertificate> extraCertificates;
    };

    ClientUpdateController(Settings settings, std::shared_ptr<ProcessLauncher> launcher, QObject* parent = nullptr);
    ~ClientUpdateController() override;

    // Where a finished download is told when the window is not looked at.
    void announceEndsTo(std::shared_ptr<WorkNotices> notices) { m_notices = std::move(notices); }

    QCoro::Task<> checkForUpdate(bool silent = false);
    QCoro::Task<> downloadAndInstall();
    // Fire-and-forget forms for the screens.
    Q_INVOKABLE void requestCheck();
    // The check at start-up: says nothing when it fails. The app starts it once its first page is
    // shown (the controller's provider does not), so its network set-up stays off that path.
    void requestSilentCheck();
    Q_INVOKABLE void requestDownloadAndInstall();
    void dispose();

    [[nodiscard]] UpdateState state() const { return m_state; }
    [[nodiscard]] const std::optional<ClientUpdate>& update() const { return m_update; }
    [[nodiscard]] bool hasUpdate() const { return m_update.has_value(); }
    [[nodiscard]] QString updateVersion() const { return m_update ? m_update->version : QString(); }
    [[nodiscard]] QStringList releaseNotes() const { return m_update ? m_update->releaseNotes : QStringList(); }
    // The gate shows the first four notes.
    [[nodiscard]] QStringList gateNotes() const { return releaseNotes().mid(0, 4); }
    [[nodiscard]] bool downloading() const { return m_state == UpdateState::downloading; }
    [[nodiscard]] std::optional<QString> message() const;
    [[nodiscard]] QString messageText() const { return message().value_or(QString()); }
    [[nodiscard]] const std::optional<double>& progress() const { return m_progress; }
    [[nodiscard]] bool hasProgress() const { return m_progress.has_value(); }
    [[nodiscard]] double progressValue() const { return m_progress.value_or(0.0); }
    [[nodiscard]] bool requiresUpdate() const { return m_requiresUpdate; }
    // A required update is on offer or downloading: nothing else may be used.
    [[nodiscard]] bool blocking() const;
    // The settings page's check result.
    [[nodiscard]] QString statusLabel() const;
    // The gate's button: "下载并安装更新", "正在准备更新…" or "正在下载 N%".
    [[nodiscard]] QString gateButtonText() const;
    // The folder the last download went to, empty before one.
    [[nodiscard]] QString downloadFolder() const { return m_downloadFolder; }

Q_SIGNALS:
    void stateChanged();
    void hasUpdateChanged();
    void updateVersionChanged();
    void releaseNotesChanged();
    void gateNotesChanged();
    void downloadingChanged();
    void messageChanged();
    // The progress, or its absence (hasProgress).
    void progressChanged();
    void requiresUpdateChanged();
    void blockingChanged();
    void statusLabelChanged();
    void gateButtonTextChanged();

private:
    QCoro::Task<ClientUpdate> fetchEntry();
    [[nodiscard]] QNetworkRequest trustedRequest(const QUrl& address) const;
    [[nodiscard]] bool isTrustedAddress(const QUrl& address) const;
    // Emits the signal of every property that changed since the last call.
    void notify() { m_changes.publish(); }

    Settings m_settings;
    std::shared_ptr<ProcessLauncher> m_launcher;
    std::shared_ptr<WorkNotices> m_notices;
    QPointer<QNetworkAccessManager> m_network;
    UpdateState m_state = UpdateState::idle;
    std::optional<ClientUpdate> m_update;
    const char* m_message = nullptr;  // a source text, or none
    std::optional<double> m_progress;
    bool m_requiresUpdate = false;
    QString m_downloadFolder;
    int m_checkGeneration = 0;
    PropertyChanges m_changes;
};

// Created with the program; creation starts a silent check.
extern const Provider<ClientUpdateController> updateControllerProvider;

}  // namespace kestrova
