/*
 * Turns the build's defines into the program's configuration and the names its settings are kept
 * under. Both factories fill the same fields and differ only in where the environment's name comes
 * from; an unknown name becomes development.
 */
#include "core/config/app_config.h"

#include "kestrova_build_config.h"

namespace kestrova {

QString clientVersion() { return QStringLiteral(KESTROVA_APP_VERSION); }

AppConfig AppConfig::fromEnvironment() {
    return fromEnvironmentName(QString::fromUtf8(KESTROVA_ENVIRONMENT_NAME));
}

AppConfig AppConfig::fromEnvironmentName(const QString& name) {
    AppConfig config;
    config.environment = environmentFromName(name);
    config.apiBaseUrl = QString::fromUtf8(KESTROVA_API_BASE_URL);
    config.appVersion = clientVersion();
    config.updateFeedUrl = QString::fromUtf8(KESTROVA_UPDATE_FEED_URL);
    config.privacyPolicyUrl = QString::fromUtf8(KESTROVA_PRIVACY_URL);
    config.updatePublicKey = QString::fromUtf8(KESTROVA_UPDATE_PUBLIC_KEY);
    config.updateCaFile = QString::fromUtf8(KESTROVA_UPDATE_CA_FILE);
    return config;
}

namespace {
// Splits at the first slash: "Org/App" gives "Org" for index 0 and "App" for 1. Without a slash
// the whole text is the application and the organisation is "Kestrova".
QString scopePart(int index) {
    const QString scope = QString::fromUtf8(KESTROVA_SETTINGS_SCOPE);
    const auto slash = scope.indexOf(QLatin1Char('/'));
    if (slash < 0) return index == 0 ? QStringLiteral("Kestrova") : scope;
    return index == 0 ? scope.left(slash) : scope.mid(slash + 1);
}
}  // namespace

QString settingsOrganisation() { return scopePart(0); }
QString settingsApplication() { return scopePart(1); }

}  // namespace kestrova
