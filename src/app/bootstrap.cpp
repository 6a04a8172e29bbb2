#include "app/bootstrap.h"

#include "app/guarded_application.h"
#include "app/library_preload.h"
#include "app/router/app_router.h"
#include "app/window/window_initializer.h"
#include "core/async/guarded.h"
#include "core/async/worker_pool.h"
#include "core/desktop/instance_guard.h"
#include "core/desktop/window_service.h"
#include "core/logging/app_logger.h"
#include "core/logging/crash_records.h"
#include "core/logging/log_file.h"
#include "core/logging/startup_trace.h"
#include "core/security/public_text_sanitizer.h"
#include "core/providers/root_providers.h"
#include "core/storage/app_preferences.h"
#include "core/storage/local_database.h"
#include "core/storage/secure_token_storage.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestrova {

namespace {
QString keychainServiceName() { return settingsOrganisation() + QLatin1Char('/') + settingsApplication(); }

// Qt's own warnings (network, plugins, QML outside the engine) belong in the log file too.
void logQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    AppLogger::instance().error(QStringLiteral("Qt: ") + PublicTextSanitizer::sanitize(message));
}
}  // namespace

void startUp(BootstrapPlatform platform, StartedApp& out) {
    auto config = std::make_shared<AppConfig>(platform.config.value_or(AppConfig::fromEnvironment()));
    auto store = platform.preferencesStore ? platform.preferencesStore : std::make_shared<SettingsKeyValueStore>();
    auto preferences = std::make_shared<AppPreferences>(store);
    auto secureStore = platform.secureStore ? platform.secureStore
                                            : std::make_shared<KeychainSecureStore>(keychainServiceName());
    auto tokenStorage = std::make_shared<SecureTokenStorage>(secureStore, preferences);
    auto windowService = std::make_shared<WindowService>(preferences);
    startup_trace::mark("configuration, preferences, stores");
    std::optional<QString> crashRecord;
    if (platform.logFolder) {
        // Released builds have no console to look at: the file is the log.
        out.log = std::make_unique<LogFileAttachment>(std::make_shared<LogFileWriter>(*platform.logFolder),
                                                      config->environment == AppEnvironment::development);
        crashRecord = collectCrashRecord(*platform.logFolder);
    }
    AppLogger::instance().info(QStringLiteral("Bootstrapping Kestrova Studio: ") + environmentName(config->environment));
    startup_trace::mark("log file, crash record");

    // Opened once the first page is shown, or by its first query if that comes sooner: the
    // sign-in page needs none, and opening it meanwhile cost start-up memory and a thread's work.
    auto database = std::make_shared<LocalDatabase>(platform.databasePath.value_or(LocalDatabase::defaultPath()));

    out.container = std::make_unique<ProviderContainer>();
    out.container->override(appConfigProvider, config);
    out.container->override(appPreferencesProvider, preferences);
    out.container->override(secureTokenStorageProvider, tokenStorage);
    out.container->override(localDatabaseProvider, database);
    out.container->override(windowServiceProvider, windowService);
    if (platform.logFolder) out.container->override(logFolderProvider, std::make_shared<LogFolder>(LogFolder{*platform.logFolder}));

    out.app = std::make_unique<KestrovaApp>(*out.container);
    // The views compile on the QML loader thread while the window is made and shown: making the
    // first window loads the OpenGL driver, tens of milliseconds.
    out.app->prepare();
    out.window = std::make_unique<QQuickWindow>();
    WindowInitializer::ensureInitialized(out.window.get(), windowService->getSavedPlacement());
    startup_trace::mark("window shown");
    windowService->initialize(out.window.get());
    out.app->start(out.window.get());
    startup_trace::mark("start-up done");
    if (crashRecord) {
        AppLogger::instance().error(QStringLiteral("The last run closed unexpectedly; its crash record is ") + *crashRecord);
        out.container->read(appRouterProvider)
            ->announce(QCoreApplication::translate("kestrova::Bootstrap", "Kestrova Studio 上次意外关闭，已在日志文件夹留下记录。"),
                       *platform.logFolder);
    }
}

void tuneAllocator() {
#if defined(__GLIBC__)
    // glibc moves its threshold for mapping a block on its own up to the largest block freed so
    // far, 32 MiB at most: decoded pictures then come from the arenas, which they leave full of
    // holes, and the resident size swings by several MiB from minute to minute. A fixed threshold
    // keeps every block of 256 KiB or more in a mapping of its own, given back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // An arena for each of the busy threads, so that the GUI thread and the QML loader do not wait
    // for each other's allocations at start-up. What the arenas keep free is handed back every
    // minute (`AllocatorTrimmer`).
    mallopt(M_ARENA_MAX, 8);
#endif
}

int bootstrap(int argc, char** argv, const BootstrapOptions& options) {
    tuneAllocator();
    GuardedApplication application(argc, argv);
    startup_trace::mark("QApplication");
    limitQtPool();
    // One program per user: a second start hands its arguments to the first and leaves.
    InstanceGuard guard(InstanceGuard::serverNameForUser());
    switch (guard.claim(QCoreApplication::arguments().mid(1))) {
    case InstanceGuard::Claim::handedOver:
        return 0;
    case InstanceGuard::Claim::unanswered:
        AppLogger::instance().error(QStringLiteral("Kestrova Studio is already running but did not answer."));
        return 1;
    case InstanceGuard::Claim::primary:
    case InstanceGuard::Claim::alone:
        break;
    }
    startup_trace::mark("instance claimed");
    const LibraryPreload preload;
    KestrovaApp::applyPlatformLook();
    startup_trace::mark("style, font");
    StartedApp started;
    BootstrapPlatform platform;
    platform.config = options.config;
    platform.logFolder = defaultLogFolder();
    installCrashHandlers(*platform.logFolder, platform.config.value_or(AppConfig::fromEnvironment()).appVersion);
    qInstallMessageHandler(logQtMessage);
    startup_trace::mark("crash handlers");
    try {
        startUp(platform, started);
        noteLoadedModules();
        startup_trace::mark("loaded modules noted");
    } catch (...) {
        reportUncaught(std::current_exception());
        // Without a window there is nothing left for the user to close.
        if (!started.window || !started.window->isVisible()) return 1;
    }
    // A later start's arguments mean nothing yet beyond "show the program".
    if (auto windows = started.container ? started.container->read(windowServiceProvider) : nullptr) {
        QObject::connect(&guard, &InstanceGuard::activated, windows.get(),
                         [windows = windows.get()](const QStringList&) { windows->bringForward(); });
    }
    if (options.beforeLoop) options.beforeLoop(started);
    const int code = application.exec();
    started.app.reset();
    started.container.reset();
    started.window.reset();
    return code;
}

}  // namespace kestrova
