#pragma once
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "core/device/device_profile_service.h"
#include "shared/models/keyed_list_model.h"
#include "shared/models/property_changes.h"
#include "shared/pages/page_state.h"

namespace kestrova {

class AccountController;
class AppPreferences;
class ClientUpdateController;
class ExportPresets;
class UrlOpener;

// What the settings page shows: this installation, the account, the client update, the balance,
// the engines, the price list, the connection and the export presets. It holds nothing of its own
// but the device profile; everything else follows the account and update controllers and the
// program's export presets.
class SettingsPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    // The property's type must be whole where the meta-object is made, not in every includer.
    Q_MOC_INCLUDE("features/export/presentation/export_presets.h")
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY deviceIdChanged)
    Q_PROPERTY(QString systemVersion READ systemVersion NOTIFY systemVersionChanged)
    Q_PROPERTY(QString clientVersion READ clientVersionText CONSTANT)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY phoneTextChanged)
    Q_PROPERTY(QString updateStatus READ updateStatus NOTIFY updateStatusChanged)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY hasUpdateChanged)
    Q_PROPERTY(QString updateVersion READ updateVersion NOTIFY updateVersionChanged)
    Q_PROPERTY(QString releaseNotesText READ releaseNotesText NOTIFY releaseNotesTextChanged)
    Q_PROPERTY(QString updateMessage READ updateMessage NOTIFY updateMessageChanged)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY checkEnabledChanged)
    Q_PROPERTY(bool installVisible READ installVisible NOTIFY installVisibleChanged)
    Q_PROPERTY(QString installText READ installText NOTIFY installTextChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY balanceTextChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalTextChanged)
    Q_PROPERTY(QString workflowEngine READ workflowEngine NOTIFY workflowEngineChanged)
    Q_PROPERTY(QString imageEngine READ imageEngine NOTIFY imageEngineChanged)
    Q_PROPERTY(QString copyEngine READ copyEngine NOTIFY copyEngineChanged)
    Q_PROPERTY(QString posterEngine READ posterEngine NOTIFY posterEngineChanged)
    Q_PROPERTY(QString engineStatus READ engineStatus NOTIFY engineStatusChanged)
    Q_PROPERTY(QString serviceHealth READ serviceHealth NOTIFY serviceHealthChanged)
    Q_PROPERTY(QString serviceError READ serviceError NOTIFY serviceErrorChanged)
    Q_PROPERTY(kestrova::ExportPresets* exportPresets READ exportPresets CONSTANT)
    Q_PROPERTY(bool desktopNotifications READ desktopNotifications WRITE setDesktopNotifications NOTIFY
                   desktopNotificationsChanged)
    // Where the log files and crash records are, for people who look for them by hand.
    Q_PROPERTY(QString logFolder READ logFolder CONSTANT)
    // The editor's fixed choices: value and label.
    Q_PROPERTY(kestrova::KeyedListModel* presetSizingChoices READ presetSizingChoices CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* presetFitChoices READ presetFitChoices CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* presetFormatChoices READ presetFormatChoices CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* presetBackgroundChoices READ presetBackgroundChoices CONSTANT)
    // The language the program speaks: following the system, Chinese or English (value and label).
    Q_PROPERTY(kestrova::KeyedListModel* languageChoices READ languageChoices CONSTANT)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY languageIndexChanged)

public:
    // Without `presets` the page keeps its own, over no preferences: it lists the built-in ones
    // and refuses to save.
    SettingsPageState(std::shared_ptr<AccountController> account, std::shared_ptr<ClientUpdateController> update,
                      std::shared_ptr<DeviceProfileService> devices, std::shared_ptr<ExportPresets> presets = {},
                      QObject* parent = nullptr);
    ~SettingsPageState() override;

    // Where the desktop-notice switch is kept; without it the switch shows on and keeps nothing.
    void keepSettingsIn(std::shared_ptr<AppPreferences> preferences);

    [[nodiscard]] QString deviceName() const;
    [[nodiscard]] QString deviceId() const;
    [[nodiscard]] QString systemVersion() const;
    [[nodiscard]] static QString clientVersionText();
    [[nodiscard]] QString phoneText() const;
    [[nodiscard]] QString updateStatus() const;
    [[nodiscard]] bool hasUpdate() const;
    [[nodiscard]] QString updateVersion() const;
    [[nodiscard]] QString releaseNotesText() const;
    [[nodiscard]] QString updateMessage() const;
    // Off while a check runs or an update downloads.
    [[nodiscard]] bool checkEnabled() const;
    [[nodiscard]] bool installVisible() const;
    [[nodiscard]] QString installText() const;
    [[nodiscard]] QString balanceText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] QString workflowEngine() const;
    [[nodiscard]] QString imageEngine() const;
    [[nodiscard]] QString copyEngine() const;
    [[nodiscard]] QString posterEngine() const;
    [[nodiscard]] QString engineStatus() const;
    [[nodiscard]] QString serviceHealth() const;
    [[nodiscard]] QString serviceError() const;
    [[nodiscard]] ExportPresets* exportPresets() const { return m_presets.get(); }
    [[nodiscard]] bool desktopNotifications() const;
    void setDesktopNotifications(bool enabled);
    [[nodiscard]] const QString& logFolder() const { return m_logFolder; }
    // Set once, before the view reads the page.
    void setLogFolder(QString folder, std::shared_ptr<UrlOpener> opener);
    [[nodiscard]] KeyedListModel* presetSizingChoices() { return &m_sizingChoices; }
    [[nodiscard]] KeyedListModel* presetFitChoices() { return &m_fitChoices; }
    [[nodiscard]] KeyedListModel* presetFormatChoices() { return &m_formatChoices; }
    [[nodiscard]] KeyedListModel* presetBackgroundChoices() { return &m_backgroundChoices; }
    [[nodiscard]] KeyedListModel* languageChoices() { return &m_languageChoices; }
    [[nodiscard]] int languageIndex() const;
    // Speaks the language at `index` of the choices at once and keeps it for the next start.
    Q_INVOKABLE void chooseLanguage(int index);

    // The client card and the column stand side by side from 1120 px.
    Q_INVOKABLE bool sideBySide(double width) const { return width >= 1120; }
    Q_INVOKABLE void logout();
    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void downloadAndInstall();
    Q_INVOKABLE void recheckConnection();
    // Opens the log folder in the file manager (made first if nothing has been logged yet).
    Q_INVOKABLE void openLogFolder();

    // Keeps an edited or new preset and says so; the reason it was refused otherwise, when
    // nothing is kept.
    Q_INVOKABLE QString savePreset(const QVariantMap& draft);
    // Removes one of the user's presets (saved pictures stay as they are); the reason it was not.
    Q_INVOKABLE QString removePreset(const QString& id);
    // Built-in presets other than the original can be copied into one of the user's own.
    Q_INVOKABLE bool presetCopyable(const QString& id) const;
    Q_INVOKABLE QString removePresetQuestion(const QString& name) const;
    // "3 MB", "0.98 MB": the cap in kilobytes as megabytes; empty when it is not a number.
    Q_INVOKABLE QString megabytesText(const QString& kilobytes) const;

Q_SIGNALS:
    void deviceNameChanged();
    void deviceIdChanged();
    void systemVersionChanged();
    void phoneTextChanged();
    void updateStatusChanged();
    void hasUpdateChanged();
    void updateVersionChanged();
    void releaseNotesTextChanged();
    void updateMessageChanged();
    void checkEnabledChanged();
    void installVisibleChanged();
    void installTextChanged();
    void balanceTextChanged();
    void totalTextChanged();
    void workflowEngineChanged();
    void imageEngineChanged();
    void copyEngineChanged();
    void posterEngineChanged();
    void engineStatusChanged();
    void serviceHealthChanged();
    void serviceErrorChanged();
    void desktopNotificationsChanged();
    void languageIndexChanged();

private:
    QCoro::Task<> loadDevice();
    [[nodiscard]] bool connectedSession() const;
    // Emits the signal of each property whose value moved since the last call.
    void refresh();
    void fillChoices();

    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<ClientUpdateController> m_update;
    std::shared_ptr<DeviceProfileService> m_devices;
    std::shared_ptr<ExportPresets> m_presets;
    std::shared_ptr<AppPreferences> m_preferences;
    std::optional<DeviceProfile> m_device;
    QString m_logFolder;
    std::shared_ptr<UrlOpener> m_urlOpener;
    PropertyChanges m_changes;
    KeyedListModel m_sizingChoices{{"value", "label"}, "value"};
    KeyedListModel m_fitChoices{{"value", "label"}, "value"};
    KeyedListModel m_formatChoices{{"value", "label"}, "value"};
    KeyedListModel m_backgroundChoices{{"value", "label"}, "value"};
    KeyedListModel m_languageChoices{{"value", "label"}, "value"};
};

}  // namespace kestrova
