#pragma once
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <optional>

#include "app/kestrova_app.h"
#include "core/config/app_config.h"
#include "core/logging/app_logger.h"
#include "core/platform/key_value_store.h"
#include "core/platform/secure_store.h"
#include "core/providers/provider_container.h"

namespace kestrova {

// The platform stores start-up opens; empty ones are the system's own.
struct BootstrapPlatform {
    std::shared_ptr<KeyValueStore> preferencesStore;
    std::shared_ptr<SecureStore> secureStore;
    std::optional<AppConfig> config;
    // The local database file; empty keeps it in memory. Unset: the program's data folder.
    std::optional<QString> databasePath;
    // The folder of the log files and crash records; unset: logs go to the console only.
    std::optional<QString> logFolder = std::nullopt;
};

// What start-up built, torn down in reverse: the UI, the providers, the window.
struct StartedApp {
    // Last to go: whatever the rest logs while it is torn down reaches the file.
    std::unique_ptr<LogFileAttachment> log;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<KestrovaApp> app;
};

// Steps 2 to 12 of start-up, filling `out` as it goes; raises on the first failure.
void startUp(BootstrapPlatform platform, StartedApp& out);

// Allocator settings for a long-running program; call first, before any thread starts.
void tuneAllocator();

// What a bench changes of the program: the service's addresses, and a look at what start-up built
// just before the event loop runs. The program itself passes nothing.
struct BootstrapOptions {
    std::optional<AppConfig> config;
    std::function<void(StartedApp&)> beforeLoop;
};

// The program: start-up inside the guarded zone, then the event loop.
int bootstrap(int argc, char** argv, const BootstrapOptions& options = {});

}  // namespace kestrova
