#pragma once
#include <QString>

#include <chrono>

#include "core/config/app_environment.h"

namespace kestrova {

// Build-time configuration, created once at start-up.
struct AppConfig {
    AppEnvironment environment = AppEnvironment::development;
    QString apiBaseUrl;
    QString appVersion;
    QString updateFeedUrl;
    QString privacyPolicyUrl;
    // Base64 raw Ed25519 key the feed entries must be signed with; empty: not signed.
    QString updatePublicKey;
    // A certificate file trusted for the update host besides the system's; empty in released builds.
    QString updateCaFile;
    // Send and receive limit of a service call that has no limit of its own.
    std::chrono::milliseconds callTimeLimit{30'000};

    // The configuration this build was made with.
    [[nodiscard]] static AppConfig fromEnvironment();
    // Same, with another environment name (what the build define would carry).
    [[nodiscard]] static AppConfig fromEnvironmentName(const QString& environmentName);
};

// The one client version of the program.
[[nodiscard]] QString clientVersion();
// Organisation and application names under which preferences and secrets are kept.
[[nodiscard]] QString settingsOrganisation();
[[nodiscard]] QString settingsApplication();

}  // namespace kestrova
