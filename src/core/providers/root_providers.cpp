/*
 * Gives each of the five roots a name and a message instead of a factory, so nothing here can
 * create the value: it has to come from an override set at start-up, before anything built on the
 * root asks for it. The type headers are included because root_providers.h only forward-declares
 * the types.
 */
#include "core/providers/root_providers.h"

#include "core/config/app_config.h"
#include "core/desktop/window_service.h"
#include "core/storage/app_preferences.h"
#include "core/storage/local_database.h"
#include "core/storage/secure_token_storage.h"

namespace kestrova {

const Provider<AppConfig> appConfigProvider("appConfigProvider", "AppConfig must be overridden at bootstrap.");
const Provider<AppPreferences> appPreferencesProvider("appPreferencesProvider",
                                                      "AppPreferences must be overridden at bootstrap.");
const Provider<SecureTokenStorage> secureTokenStorageProvider(
    "secureTokenStorageProvider", "SecureTokenStorage must be overridden at bootstrap.");
const Provider<LocalDatabase> localDatabaseProvider("localDatabaseProvider",
                                                    "LocalDatabase must be overridden at bootstrap.");
const Provider<WindowService> windowServiceProvider("windowServiceProvider",
                                                    "WindowService must be overridden at bootstrap.");

}  // namespace kestrova
