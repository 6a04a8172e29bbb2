/*
 * Gives typed access to the settings held in one KeyValueStore. The object keeps no copy of any
 * setting, so each call goes to the store. Texts and numbers pass through shared helpers that
 * report a missing value as nullopt; the yes/no settings read the store directly and each chooses
 * its own answer for a missing value. The setters return nothing, so a caller does not learn from
 * them whether a write succeeded.
 */
#include "core/storage/app_preferences.h"

namespace kestrova {

namespace {
QString key(const char* k) { return QString::fromLatin1(k); }
}  // namespace

AppPreferences::AppPreferences(std::shared_ptr<KeyValueStore> store) : m_store(std::move(store)) {}

std::optional<QString> AppPreferences::getText(const QString& k) const {
    const auto v = m_store->value(k);
    // An invalid QVariant would convert to an empty string and look like a stored empty text, so
    // it counts as missing.
    if (!v || !v->isValid()) return std::nullopt;
    return v->toString();
}

void AppPreferences::setText(const QString& k, const QString& value) { m_store->setValue(k, value); }

void AppPreferences::remove(const QString& k) { m_store->remove(k); }

std::optional<double> AppPreferences::getNumber(const QString& k) const {
    const auto v = m_store->value(k);
    if (!v) return std::nullopt;
    bool ok = false;
    // Conversion decides, not the stored type: the text "1280" reads as 1280, while "abc" or an
    // invalid value clears `ok` and gives nullopt.
    const double number = v->toDouble(&ok);
    if (!ok) return std::nullopt;
    return number;
}

std::optional<QString> AppPreferences::getServerBaseUrl() const { return getText(key(kServerBaseUrlKey)); }

std::optional<QString> AppPreferences::getLastRoute() const { return getText(key(kLastRouteKey)); }

void AppPreferences::setLastRoute(const QString& route) { setText(key(kLastRouteKey), route); }

std::optional<QSizeF> AppPreferences::getWindowSize() const {
    const auto width = getNumber(key(kWindowWidthKey));
    const auto height = getNumber(key(kWindowHeightKey));
    // Half a size is of no use, so one missing or unreadable side drops both.
    if (!width || !height) return std::nullopt;
    return QSizeF(*width, *height);
}

void AppPreferences::setWindowSize(double width, double height) {
    m_store->setValue(key(kWindowWidthKey), width);
    m_store->setValue(key(kWindowHeightKey), height);
}

std::optional<QPointF> AppPreferences::getWindowPosition() const {
    const auto x = getNumber(key(kWindowXKey));
    const auto y = getNumber(key(kWindowYKey));
    // This tests whether the numbers are present, not whether they are zero: a window stored at 0,
    // 0 gets its position back.
    if (!x || !y) return std::nullopt;
    return QPointF(*x, *y);
}

void AppPreferences::setWindowPosition(double x, double y) {
    m_store->setValue(key(kWindowXKey), x);
    m_store->setValue(key(kWindowYKey), y);
}

bool AppPreferences::isWindowMaximized() const {
    const auto v = m_store->value(key(kWindowMaximizedKey));
    return v && v->toBool();
}

void AppPreferences::setWindowMaximized(bool maximized) { m_store->setValue(key(kWindowMaximizedKey), maximized); }

bool AppPreferences::desktopNotificationsEnabled() const {
    const auto v = m_store->value(key(kDesktopNotificationsKey));
    // On unless switched off: a missing or invalid value counts as yes, and only a stored value
    // that reads as false gives no. The other yes/no settings here default to no.
    return !v || !v->isValid() || v->toBool();
}

void AppPreferences::setDesktopNotificationsEnabled(bool enabled) {
    m_store->setValue(key(kDesktopNotificationsKey), enabled);
}

// Empty when nothing is stored, so a caller cannot tell that from a stored empty text.
QString AppPreferences::language() const { return getText(key(kLanguageKey)).value_or(QString()); }

void AppPreferences::setLanguage(const QString& language) { setText(key(kLanguageKey), language); }

bool AppPreferences::isPrivacyPolicyAccepted() const {
    const auto v = m_store->value(key(kPrivacyAcceptedKey));
    // Without a stored value the policy counts as not accepted.
    return v && v->toBool();
}

void AppPreferences::setPrivacyPolicyAccepted(bool accepted) { m_store->setValue(key(kPrivacyAcceptedKey), accepted); }

std::optional<QString> AppPreferences::getStoredDeviceId() const { return getText(key(kDeviceIdFallbackKey)); }

void AppPreferences::setStoredDeviceId(const QString& id) { setText(key(kDeviceIdFallbackKey), id); }

std::optional<QString> AppPreferences::getStoredAccountSession() const {
    return getText(key(kAccountSessionFallbackKey));
}

// The text is stored as given; nothing here checks that it is JSON.
void AppPreferences::setStoredAccountSession(const QString& json) { setText(key(kAccountSessionFallbackKey), json); }

// Removing the key makes the getter return nullopt, whereas storing an empty text would still give
// a value.
void AppPreferences::clearStoredAccountSession() { remove(key(kAccountSessionFallbackKey)); }

std::optional<QString> AppPreferences::getStoredServiceSession() const {
    return getText(key(kServiceSessionFallbackKey));
}

void AppPreferences::setStoredServiceSession(const QString& json) { setText(key(kServiceSessionFallbackKey), json); }

void AppPreferences::clearStoredServiceSession() { remove(key(kServiceSessionFallbackKey)); }

}  // namespace kestrova
