/*
 * Registers the product page under its route, with its QML source, a factory for its state object
 * and its sidebar entry.
 */
#include "features/projects/presentation/pages/projects_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/projects/presentation/pages/projects_page_state.h"
#include "data/repository/studio_repository.h"

namespace kestrova {

void registerProjectsPages() {
    registerPage(
        routes::products, QStringLiteral("qrc:/Kestrova/Products/ProjectsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            // Created without a QObject parent, so the caller of the factory receives a bare
            // pointer; the services come from the container as shared pointers.
            return new ProjectsPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                         c.read(clockProvider));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "商品中心")), QStringLiteral("inventory"), 20});
}

}  // namespace kestrova
