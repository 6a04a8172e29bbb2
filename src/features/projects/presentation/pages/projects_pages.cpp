#include "features/projects/presentation/pages/projects_pages.h"

#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/projects/presentation/pages/projects_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

void registerProjectsPages() {
    AppRouter::registerPage(
        QStringLiteral("/products"), QStringLiteral("qrc:/Kestrova/features/projects/presentation/pages/ProjectsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new ProjectsPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                         c.read(clockProvider));
        });
}

}  // namespace kestrova
