/*
 * Registers the dashboard's route with its QML page, a factory for the page state and a sidebar
 * entry.
 */
#include "features/dashboard/presentation/pages/dashboard_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "features/auth/application/auth_controller.h"
#include "features/dashboard/application/dashboard_provider.h"
#include "features/dashboard/presentation/pages/dashboard_page_state.h"

namespace kestrova {

void registerDashboardPages() {
    registerPage(
        routes::dashboard, QStringLiteral("qrc:/Kestrova/Dashboard/DashboardPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            // Each page state gets a subscription of its own, while the account controller comes
            // from the container. No parent is passed, so the caller takes over the returned
            // object.
            return new DashboardPageState(std::make_shared<DashboardSummarySubscription>(c),
                                          c.read(accountControllerProvider));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "工作台")), QStringLiteral("grid"), 10});
}

}  // namespace kestrova
