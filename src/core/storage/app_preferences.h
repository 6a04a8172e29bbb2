#pragma once
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "core/platform/key_value_store.h"

namespace kestrova {

// Plain settings of the program over the preferences store. Reads are immediate; a failed
// write raises PreferencesError.
class AppPreferences {
public:
    explicit AppPreferences(std::shared_ptr<KeyValueStore> store);

    static constexpr const char* kServerBaseUrlKey = "kestrova_server_base_url";
    static constexpr const char* kLastRouteKey = "kestrova_last_route";
    static constexpr const char* kWindowWidthKey = "kestrova_window_width";
    static constexpr const char* kWindowHeightKey = "kestrova_window_height";
    static constexpr const char* kWindowXKey = "kestrova_window_x";
    static constexpr const char* kWindowYKey = "kestrova_window_y";
    static constexpr const char* kWindowMaximizedKey = "kestrova_window_maximized";
    static constexpr const char* kDesktopNotificationsKey = "kestrova_desktop_notifications";
    static constexpr const char* kLanguageKey = "kestrova_language";
    static constexpr const char* kPrivacyAcceptedKey = "zorlet_privacy_accepted";
    static constexpr const char* kDeviceIdFallbackKey = "kestrova_device_id_fallback";
    static constexpr const char* kAccountSessionFallbackKey = "zorlet_account_session_fallback";
    static constexpr const char* kServiceSessionFallbackKey = "kestrova_studio_session_fallback";

    [[nodiscard]] std::optional<QString> getServerBaseUrl() const;
    [[nodiscard]] std::optional<QString> getLastRoute() const;
    void setLastRoute(const QString& route);
    // Both values or nothing.
    [[nodiscard]] std::optional<QSizeF> getWindowSize() const;
    void setWindowSize(double width, double height);
    // The window's top-left corner in logical pixels: both values or nothing.
    [[nodiscard]] std::optional<QPointF> getWindowPosition() const;
    void setWindowPosition(double x, double y);
    [[nodiscard]] bool isWindowMaximized() const;
    void setWindowMaximized(bool maximized);
    // Notices on the desktop when long work ends; on unless turned off.
    [[nodiscard]] bool desktopNotificationsEnabled() const;
    void setDesktopNotificationsEnabled(bool enabled);
    // The language chosen in the settings ("system", "zh_CN", "en"); empty when never chosen.
    [[nodiscard]] QString language() const;
    void setLanguage(const QString& language);
    [[nodiscard]] bool isPrivacyPolicyAccepted() const;
    void setPrivacyPolicyAccepted(bool accepted);
    [[nodiscard]] std::optional<QString> getStoredDeviceId() const;
    void setStoredDeviceId(const QString& id);
    [[nodiscard]] std::optional<QString> getStoredAccountSession() const;
    void setStoredAccountSession(const QString& json);
    void clearStoredAccountSession();
    [[nodiscard]] std::optional<QString> getStoredServiceSession() const;
    void setStoredServiceSession(const QString& json);
    void clearStoredServiceSession();

    // Generic access for feature settings kept under their own keys.
    [[nodiscard]] std::optional<QString> getText(const QString& key) const;
    void setText(const QString& key, const QString& value);
    void remove(const QString& key);

private:
    [[nodiscard]] std::optional<double> getNumber(const QString& key) const;
    std::shared_ptr<KeyValueStore> m_store;
};

}  // namespace kestrova
