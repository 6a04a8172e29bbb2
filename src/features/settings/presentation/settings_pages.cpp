#include "features/settings/presentation/settings_pages.h"

#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/settings/presentation/settings_page_state.h"
#include "features/update/application/client_update_controller.h"

namespace kestrova {

void registerSettingsPages() {
    AppRouter::registerPage(
        QStringLiteral("/settings"),
        QStringLiteral("qrc:/Kestrova/features/settings/presentation/SettingsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new SettingsPageState(c.read(accountControllerProvider), c.read(updateControllerProvider),
                                         c.read(deviceProfileServiceProvider));
        });
}

}  // namespace kestrova
