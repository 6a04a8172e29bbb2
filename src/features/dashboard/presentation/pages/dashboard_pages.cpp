#include "features/dashboard/presentation/pages/dashboard_pages.h"

#include "app/router/app_router.h"
#include "features/auth/application/auth_controller.h"
#include "features/dashboard/application/dashboard_provider.h"
#include "features/dashboard/presentation/pages/dashboard_page_state.h"

namespace kestrova {

void registerDashboardPages() {
    AppRouter::registerPage(
        QStringLiteral("/dashboard"),
        QStringLiteral("qrc:/Kestrova/features/dashboard/presentation/pages/DashboardPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new DashboardPageState(std::make_shared<DashboardSummarySubscription>(c),
                                          c.read(accountControllerProvider));
        });
}

}  // namespace kestrova
