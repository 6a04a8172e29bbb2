/*
 * Hooks the settings page into the router and the sidebar: one registration carries the route, the
 * QML address and a factory that builds the page state from services held by the provider
 * container.
 */
#include "features/settings/presentation/settings_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/root_providers.h"
#include "core/logging/log_file.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/export/presentation/export_presets.h"
#include "features/settings/presentation/settings_page_state.h"
#include "features/update/application/client_update_controller.h"

namespace kestrova {

void registerSettingsPages() {
    registerPage(
        routes::settings, QStringLiteral("qrc:/Kestrova/Settings/SettingsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            auto* page = new SettingsPageState(c.read(accountControllerProvider), c.read(updateControllerProvider),
                                               c.read(deviceProfileServiceProvider), c.read(exportPresetsProvider));
            page->keepSettingsIn(c.read(appPreferencesProvider));
            // logFolder is a CONSTANT property with no change signal, so it is set before the page
            // is returned; a view bound earlier would keep showing the empty text.
            page->setLogFolder(c.read(logFolderProvider)->path, c.read(urlOpenerProvider));
            return page;
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "设置")), QStringLiteral("gear"), 100});
}

}  // namespace kestrova
