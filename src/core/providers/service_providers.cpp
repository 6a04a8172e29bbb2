/*
 * Defines how the container builds the services above the five roots. Each provider pairs a name
 * with a factory that returns a shared instance; the platform factories ignore the container they
 * are given, while the later ones fetch their inputs through it, which is what links the services
 * to the roots. The factories name providers defined in another source file, whose initialization
 * order is not fixed; that works because a factory body runs only once a container calls it.
 */
#include "core/providers/service_providers.h"

#include "core/config/app_config.h"
#include "core/desktop/window_service.h"
#include "core/desktop/work_notices.h"
#include "core/device/device_profile_service.h"
#include "core/network/api_client.h"
#include "core/network/session_invalidation_notifier.h"
#include "core/platform/clock.h"
#include "core/platform/desktop_notifier.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/host_info.h"
#include "core/platform/process_launcher.h"
#include "core/platform/url_opener.h"
#include "core/providers/root_providers.h"

namespace kestrova {

const Provider<HostInfo> hostInfoProvider("hostInfoProvider",
                                          [](ProviderContainer&) { return std::make_shared<SystemHostInfo>(); });
const Provider<Clock> clockProvider("clockProvider",
                                    [](ProviderContainer&) { return std::make_shared<SystemClock>(); });
const Provider<UrlOpener> urlOpenerProvider("urlOpenerProvider",
                                            [](ProviderContainer&) { return std::make_shared<DesktopUrlOpener>(); });
const Provider<FileDialogs> fileDialogsProvider("fileDialogsProvider",
                                                [](ProviderContainer&) { return std::make_shared<QtFileDialogs>(); });
const Provider<ProcessLauncher> processLauncherProvider(
    "processLauncherProvider", [](ProviderContainer&) { return std::make_shared<SystemProcessLauncher>(); });

const Provider<DesktopNotifier> desktopNotifierProvider("desktopNotifierProvider",
                                                        [](ProviderContainer&) { return makeSystemDesktopNotifier(); });
const Provider<WorkNotices> workNoticesProvider("workNoticesProvider", [](ProviderContainer& c) {
    // Stays null when the read below throws, and WorkNotices is then built with a null window.
    std::shared_ptr<WindowService> window;
    try {
        window = c.read(windowServiceProvider);
    } catch (const std::exception&) {
        // A container without a window (a page driven on its own) has nobody to tell.
    }
    // These two reads stand outside the try: only the window may be absent, and a failure to get
    // the notifier or the preferences fails this provider too.
    return std::make_shared<WorkNotices>(c.read(desktopNotifierProvider), c.read(appPreferencesProvider),
                                         std::move(window));
});

const Provider<SessionInvalidationNotifier> sessionInvalidationNotifierProvider(
    "sessionInvalidationNotifierProvider",
    [](ProviderContainer&) { return std::make_shared<SessionInvalidationNotifier>(); });

// The third argument is the disposer, which calls dispose() on a client that is being dropped. The
// inputs are fetched with watch, unlike the reads in workNoticesProvider.
const Provider<ApiClient> apiClientProvider(
    "apiClientProvider",
    [](ProviderContainer& c) {
        return std::make_shared<ApiClient>(c.watch(appConfigProvider), c.watch(appPreferencesProvider),
                                           c.watch(secureTokenStorageProvider),
                                           c.watch(sessionInvalidationNotifierProvider));
    },
    [](ApiClient& client) { client.dispose(); });

const Provider<DeviceProfileService> deviceProfileServiceProvider(
    "deviceProfileServiceProvider", [](ProviderContainer& c) {
        // The service is given the appVersion value, not the configuration it comes from.
        return std::make_shared<DeviceProfileService>(c.watch(secureTokenStorageProvider),
                                                      c.watch(appConfigProvider)->appVersion, c.watch(hostInfoProvider));
    });

}  // namespace kestrova
