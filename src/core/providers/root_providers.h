#pragma once
#include "core/providers/provider_container.h"

namespace kestrova {

struct AppConfig;
class AppPreferences;
class SecureTokenStorage;
class LocalDatabase;
class WindowService;

// The five roots that start-up creates itself and injects with overrides.
extern const Provider<AppConfig> appConfigProvider;
extern const Provider<AppPreferences> appPreferencesProvider;
extern const Provider<SecureTokenStorage> secureTokenStorageProvider;
extern const Provider<LocalDatabase> localDatabaseProvider;
extern const Provider<WindowService> windowServiceProvider;

}  // namespace kestrova
