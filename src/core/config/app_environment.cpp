/*
 * Translates environments to their names and back, with development as the answer for whatever is
 * not recognised.
 */
#include "core/config/app_environment.h"

#include <array>

namespace kestrova {

namespace {
// The lookup by name walks this list, so a value left out would read back as development.
constexpr std::array kAll{AppEnvironment::development, AppEnvironment::testing, AppEnvironment::production};
}

QString environmentName(AppEnvironment env) {
    switch (env) {
        case AppEnvironment::development: return QStringLiteral("development");
        case AppEnvironment::testing: return QStringLiteral("testing");
        case AppEnvironment::production: return QStringLiteral("production");
    }
    return QStringLiteral("development");
}

QString environmentText(AppEnvironment env) { return QStringLiteral("AppEnvironment.") + environmentName(env); }

AppEnvironment environmentFromName(const QString& name) {
    for (auto env : kAll) {
        // The match is exact, including case: "Production" gives development.
        if (environmentName(env) == name) return env;
    }
    return AppEnvironment::development;
}

}  // namespace kestrova
