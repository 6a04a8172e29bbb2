/*
 * Ties the launch route to its QML view and to a factory that builds the page state from the
 * container's controller, URL opener and configured privacy policy address. The state gets no
 * parent, so the factory's caller must manage its lifetime.
 */
#include "features/auth/presentation/pages/auth_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/config/app_config.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "features/auth/presentation/pages/launch_page_state.h"

namespace kestrova {

void registerAuthPages() {
    registerPage(
        routes::launch, QStringLiteral("qrc:/Kestrova/Auth/LaunchPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new LaunchPageState(c.read(accountControllerProvider), c.read(urlOpenerProvider),
                                       QUrl(c.read(appConfigProvider)->privacyPolicyUrl));
        });
}

}  // namespace kestrova
