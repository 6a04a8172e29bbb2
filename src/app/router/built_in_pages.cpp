// The pages the router knows how to build. Routes of the workspace without an entry here show
// their title inside the shell.
#include "app/router/app_router.h"
#include "core/config/app_config.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "features/auth/presentation/pages/launch_page_state.h"
#include "features/dashboard/presentation/pages/dashboard_page_state.h"
#include "features/projects/presentation/pages/projects_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

// Each entry pairs a path with a QML address and a factory for its state. The factories capture
// nothing and take the container as a parameter, so registering reads no provider and builds no
// state. Their location parameter is unnamed: a query does not reach these states through the
// factory.
void registerBuiltInPages() {
    AppRouter::registerPage(
        QStringLiteral("/launch"), QStringLiteral("qrc:/Kestrova/features/auth/presentation/pages/LaunchPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> QObject* {
            // The configuration is read each time a state is built, and its text becomes a QUrl
            // here.
            return new LaunchPageState(c.read(accountControllerProvider), c.read(urlOpenerProvider),
                                       QUrl(c.read(appConfigProvider)->privacyPolicyUrl));
        });
    AppRouter::registerPage(
        QStringLiteral("/dashboard"),
        QStringLiteral("qrc:/Kestrova/features/dashboard/presentation/pages/DashboardPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> QObject* {
            // Unlike the other two, this state is handed the container itself besides the
            // controller.
            return new DashboardPageState(c, c.read(accountControllerProvider));
        });
    AppRouter::registerPage(
        QStringLiteral("/products"), QStringLiteral("qrc:/Kestrova/features/projects/presentation/pages/ProjectsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> QObject* {
            return new ProjectsPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                         c.read(clockProvider));
        });
}

}  // namespace kestrova
