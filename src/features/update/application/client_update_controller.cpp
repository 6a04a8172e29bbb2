/*
 * Takes a client update from the feed entry to the started installer. A check fetches one entry,
 * compares its version with the running one and keeps a newer one as the offer; a download then
 * streams that offer's installer to disk, hands over to it and ends the program. Both are
 * coroutines sharing one state: m_state decides whether they may start, m_update carries the offer
 * between them, and a counter discards answers of overtaken checks. Fields are changed first and
 * notify() is called afterwards, so views see a consistent set of values.
 */
#include "features/update/application/client_update_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotimer.h>

#include <stdexcept>

#include "core/async/guarded.h"
#include "core/config/app_config.h"
#include "core/desktop/work_notices.h"
#include "core/logging/app_logger.h"
#include "core/network/file_download.h"
#include "core/network/http_exchange.h"
#include "core/platform/process_launcher.h"
#include "core/providers/root_providers.h"
#include "core/i18n/language.h"
#include "core/providers/service_providers.h"

namespace kestrova {

namespace {

// Kept as source texts: the message is read in the language spoken.
const char* const kCheckFailedText = QT_TRANSLATE_NOOP("kestrova::ClientUpdateController", "暂时无法检查更新，请稍后重试。");
const char* const kAddressRefusedText = QT_TRANSLATE_NOOP("kestrova::ClientUpdateController", "更新下载地址校验失败。");
const char* const kVerifiedText = QT_TRANSLATE_NOOP("kestrova::ClientUpdateController", "安装包已验证，客户端将退出并完成更新。");
const char* const kInstallFailedText =
    QT_TRANSLATE_NOOP("kestrova::ClientUpdateController", "更新下载或安装失败，当前版本未受影响，请稍后重试。");

// The feed entry is small; anything bigger is not one.
constexpr qint64 kMaxFeedBytes = 256 * 1024;

}  // namespace

ClientUpdateController::ClientUpdateController(Settings settings, std::shared_ptr<ProcessLauncher> launcher,
                                               QObject* parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_launcher(std::move(launcher)),
      m_network(new QNetworkAccessManager(this)) {
    // Its own client: no base address, no token, no default limits of the service client.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    using C = ClientUpdateController;
    // Pairs each change signal with the getter it reports. notify() works from this list, so a new
    // property needs its line here or its signal is not emitted; derived ones such as blocking
    // follow the fields without extra code.
    m_changes.track(this, &C::stateChanged, &C::state);
    m_changes.track(this, &C::hasUpdateChanged, &C::hasUpdate);
    m_changes.track(this, &C::updateVersionChanged, &C::updateVersion);
    m_changes.track(this, &C::releaseNotesChanged, &C::releaseNotes);
    m_changes.track(this, &C::gateNotesChanged, &C::gateNotes);
    m_changes.track(this, &C::downloadingChanged, &C::downloading);
    m_changes.track(this, &C::messageChanged, &C::message);
    m_changes.track(this, &C::progressChanged, &C::progress);
    m_changes.track(this, &C::requiresUpdateChanged, &C::requiresUpdate);
    m_changes.track(this, &C::blockingChanged, &C::blocking);
    m_changes.track(this, &C::statusLabelChanged, &C::statusLabel);
    m_changes.track(this, &C::gateButtonTextChanged, &C::gateButtonText);
    // message, statusLabel and gateButtonText are translated on each read, so a language switch
    // changes them although no field moved; publishing again makes bound views reread them.
    connect(&Language::instance(), &Language::changed, this, &ClientUpdateController::notify);
}

std::optional<QString> ClientUpdateController::message() const {
    return m_message ? std::optional<QString>(tr(m_message)) : std::nullopt;
}

ClientUpdateController::~ClientUpdateController() = default;

// Replies are children of the manager that made them, so they are found there and need no list of
// their own. The provider's clean-up function calls this.
void ClientUpdateController::dispose() {
    if (!m_network) return;
    // Force-closes whatever is still in flight.
    const auto replies = m_network->findChildren<QNetworkReply*>();
    for (auto* reply : replies) reply->abort();
}

// The state counts as well as the flag: while a new check runs, or after a failure,
// m_requiresUpdate may still be true but the result is false.
bool ClientUpdateController::blocking() const {
    return m_update && m_requiresUpdate &&
           (m_state == UpdateState::available || m_state == UpdateState::downloading);
}

QString ClientUpdateController::statusLabel() const {
    switch (m_state) {
        case UpdateState::idle:
            return tr("等待检查");
        case UpdateState::checking:
            return tr("正在检查");
        case UpdateState::latest:
            return tr("已是最新版本");
        case UpdateState::available:
            return m_requiresUpdate ? tr("需要更新") : tr("发现新版本");
        case UpdateState::downloading:
            return tr("正在下载更新");
        case UpdateState::failed:
            return tr("暂时无法检查");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators points at a state added later.
    return {};
}

QString ClientUpdateController::gateButtonText() const {
    if (m_state != UpdateState::downloading) return tr("下载并安装更新");
    if (!m_progress) return tr("正在准备更新…");
    // Rounded to the nearest whole percent: a progress of 0.256 reads as 26%.
    return tr("正在下载 %1%").arg(qRound(*m_progress * 100));
}

// A QCoro task runs at once up to its first suspension, so the state has normally left its old
// value by the time these calls return.
void ClientUpdateController::requestCheck() { runDetached(checkForUpdate(false)); }

void ClientUpdateController::requestSilentCheck() { runDetached(checkForUpdate(true)); }

void ClientUpdateController::requestDownloadAndInstall() { runDetached(downloadAndInstall()); }

// Returns an entry only when every test passes and throws otherwise; checkForUpdate turns each of
// these exceptions into the same failed state, with the reason going to the debug log.
QCoro::Task<ClientUpdate> ClientUpdateController::fetchEntry() {
    const QUrl feed(m_settings.feedUrl, QUrl::StrictMode);
    // An empty address ends here too, because an empty QUrl is not valid.
    if (!feed.isValid() || feed.isRelative()) throw std::runtime_error("the update feed address is not valid");
    QNetworkRequest request = trustedRequest(feed);
    request.setRawHeader("Accept", "application/json");
    const Timeouts limits{std::chrono::seconds(10), std::chrono::seconds(10), std::chrono::seconds(15)};
    const HttpResult answer =
        co_await performExchange(m_network.data(), request, "GET", std::monostate{}, limits, kMaxFeedBytes);
    if (!answer.isSuccess()) throw std::runtime_error("the update feed did not answer");
    if (answer.body.trimmed().isEmpty()) throw std::runtime_error("the update feed was empty");
    const ClientUpdate update = ClientUpdate::fromJson(parseJson(answer.body));
    if (!isUsable(update)) throw std::runtime_error("the update feed entry is not usable");
    // The signature covers signedText(), not the raw JSON, so it can only be tested once the entry
    // has been parsed.
    if (!m_settings.publicKey.isEmpty() &&
        !verifyEd25519(update.signedText(), update.signature, m_settings.publicKey)) {
        throw std::runtime_error("the update feed entry is not signed by the maker");
    }
    co_return update;
}

QCoro::Task<> ClientUpdateController::checkForUpdate(bool silent) {
    // A running download keeps its state; a second offer of the same installer would start another.
    if (m_state == UpdateState::downloading) co_return;
    // The controller may be destroyed while the check is suspended. The guarded pointer then reads
    // null, and the code after the co_await stops before touching a member.
    QPointer self = this;
    // Two overlapping checks get 1 and 2. When the first resumes it finds the counter at 2 and
    // drops its answer, whichever arrives first.
    const int generation = ++m_checkGeneration;
    m_state = UpdateState::checking;
    m_message = nullptr;
    notify();
    std::optional<ClientUpdate> entry;
    try {
        entry = co_await fetchEntry();
    } catch (const std::exception& error) {
        // The silent check at start-up stays silent in the log too.
        if (self && !silent)
            AppLogger::instance().debug(QStringLiteral("Update check failed: ") + QString::fromUtf8(error.what()));
    }
    // A later check owns the answer.
    if (!self || generation != m_checkGeneration || m_state != UpdateState::checking) co_return;
    // A failed check leaves m_update alone, so an offer found earlier can still be downloaded. A
    // silent one also ends in the failed state, only without a message.
    if (!entry) {
        m_state = UpdateState::failed;
        m_message = silent ? nullptr : kCheckFailedText;
    } else if (compareVersions(entry->version, m_settings.currentVersion) <= 0) {
        // An equal or older feed version lands here: with 2.3.0 running, both 2.3.0 and 2.2.9 mean
        // there is nothing to offer, and an earlier offer is withdrawn.
        m_update.reset();
        m_requiresUpdate = false;
        m_state = UpdateState::latest;
    } else {
        // Worked out before the entry is moved away below. With 1.9.0 running and a minimum of
        // 2.0.0 the update is required even if the entry is not marked mandatory.
        m_requiresUpdate =
            entry->mandatory || (entry->minimumSupportedVersion &&
                                 compareVersions(m_settings.currentVersion, *entry->minimumSupportedVersion) < 0);
        m_update = std::move(entry);
        m_state = UpdateState::available;
    }
    notify();
}

QNetworkRequest ClientUpdateController::trustedRequest(const QUrl& address) const {
    QNetworkRequest request(address);
    if (!m_settings.extraCertificates.isEmpty()) {
        // Starts from a copy of the default configuration, so the extra certificates add to the
        // usual ones and apply to this request alone. The feed and the installer are both fetched
        // this way.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_settings.extraCertificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

// The installer has to come over https from the host that serves the feed; host names are compared
// without regard to case.
bool ClientUpdateController::isTrustedAddress(const QUrl& address) const {
    const QUrl feed(m_settings.feedUrl);
    return address.isValid() && !address.isRelative() && address.scheme() == QLatin1String("https") &&
           !address.host().isEmpty() && address.host().compare(feed.host(), Qt::CaseInsensitive) == 0;
}

QCoro::Task<> ClientUpdateController::downloadAndInstall() {
    if (!m_update || m_state == UpdateState::downloading) co_return;
    QPointer self = this;
    // The copy lives in the coroutine's frame, so the address, checksum and version used across
    // the suspensions below belong to one entry.
    const ClientUpdate update = *m_update;
    const QUrl address(update.downloadUrl, QUrl::StrictMode);
    if (!isTrustedAddress(address)) {
        m_message = kAddressRefusedText;
        m_state = UpdateState::failed;
        notify();
        co_return;
    }
    m_state = UpdateState::downloading;
    m_message = nullptr;
    // Zero rather than no value: hasProgress is true from the start and the button begins at 0%.
    m_progress = 0.0;
    notify();

    bool installed = false;
    try {
        // A fresh folder only this user can enter: nothing else can swap the installer before it runs.
        const QString base = m_settings.temporaryFolder.isEmpty() ? QDir::tempPath() : m_settings.temporaryFolder;
        QTemporaryDir folder(base + QStringLiteral("/kestrova-update-XXXXXX"));
        if (!folder.isValid()) throw std::runtime_error("no download folder");
        // Otherwise QTemporaryDir would delete the folder at the end of this block, just after the
        // installer inside it has been started.
        folder.setAutoRemove(false);
        m_downloadFolder = folder.path();
        // Native separators are for the hand-over, which gets this path as it is; the download
        // converts it back to the form Qt's file classes use.
        const QString installerPath =
            QDir::toNativeSeparators(folder.filePath(installerFileName(m_settings.handOverKind)));

        DownloadOptions options;
        options.connectTimeout = std::chrono::seconds(15);
        options.receiveTimeout = std::chrono::seconds(300);
        options.expectedSha256 = update.sha256.toLower().toLatin1();
        // Without a known total the last value stays. 50 of 200 bytes give 0.25, and the clamp
        // holds the result at 1.0 if more arrives than was announced.
        options.onProgress = [self](qint64 received, qint64 total) {
            if (!self || total <= 0) return;
            self->m_progress = std::clamp(double(received) / double(total), 0.0, 1.0);
            self->notify();
        };
        const QNetworkRequest request = trustedRequest(address);
        const DownloadResult result =
            co_await streamToFile(m_network.data(), request, QDir::fromNativeSeparators(installerPath), options);
        // Comes before any member is used again; the controller may have gone during the download.
        if (!self) co_return;
        if (!result.ok()) throw std::runtime_error("download failed: " + result.message.toStdString());
        // On Unix a newly written file normally has no execute permission, and the start would
        // fail. The call replaces the whole set, leaving group and others with none.
        if (!QFile::setPermissions(result.filePath,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            throw std::runtime_error("the installer cannot be made runnable");
        }
        const QString application = m_settings.applicationPath.isEmpty()
                                        ? QCoreApplication::applicationFilePath()
                                        : m_settings.applicationPath;
        if (m_notices) {
            // No page to open: the click only brings the window forward while the installer starts.
            m_notices->workEnded(tr("更新已下载"),
                                 tr("Kestrova Studio %1 已下载并通过校验，正在启动安装程序。").arg(update.version),
                                 QString());
        }
        launchInstaller(*m_launcher, m_settings.handOverKind, installerPath,
                        QDir::toNativeSeparators(QFileInfo(application).absoluteFilePath()),
                        m_launcher->currentProcessId());
        m_message = kVerifiedText;
        notify();
        // Set only after the hand-over has returned, so an exception from any earlier step leaves
        // it false and leads to the failure branch below.
        installed = true;
    } catch (const std::exception& error) {
        AppLogger::instance().info(QStringLiteral("Update install failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self) co_return;
    // m_update is kept, so the same offer can be tried again once the state has left downloading.
    if (!installed) {
        m_state = UpdateState::failed;
        m_message = kInstallFailedText;
        m_progress.reset();
        notify();
        co_return;
    }
    // The event loop keeps running during the delay, 350 ms by default, so the message set above
    // can be shown before the program ends. The state is still downloading, which turns away a new
    // check or a second download.
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(m_settings.exitDelay);
    co_await wait;
    if (!self) co_return;
    m_launcher->exit(0);
}

const Provider<ClientUpdateController> updateControllerProvider(
    "updateControllerProvider",
    [](ProviderContainer& c) {
        const auto config = c.watch(appConfigProvider);
        ClientUpdateController::Settings settings;
        settings.currentVersion = config->appVersion;
        settings.feedUrl = config->updateFeedUrl;
        settings.publicKey = config->updatePublicKey;
        if (!config->updateCaFile.isEmpty()) {
            // fromPath returns an empty list when nothing can be read. That is logged and the
            // controller is still created, with only the default certificates to go by.
            settings.extraCertificates = QSslCertificate::fromPath(config->updateCaFile);
            if (settings.extraCertificates.isEmpty())
                AppLogger::instance().error(QStringLiteral("The update host's certificate file could not be read."));
        }
        auto controller = std::make_shared<ClientUpdateController>(settings, c.read(processLauncherProvider));
        controller->announceEndsTo(c.read(workNoticesProvider));
        return controller;
    },
    [](ClientUpdateController& controller) { controller.dispose(); });

}  // namespace kestrova
