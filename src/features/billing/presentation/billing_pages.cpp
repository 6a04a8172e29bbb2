#include "features/billing/presentation/billing_pages.h"

#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/data/auth_repository.h"
#include "features/billing/application/wallet_providers.h"
#include "features/billing/presentation/billing_page_state.h"

namespace kestrova {

void registerBillingPages() {
    AppRouter::registerPage(
        QStringLiteral("/billing"), QStringLiteral("qrc:/Kestrova/features/billing/presentation/BillingPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new BillingPageState(c.read(accountControllerProvider), c.read(accountRepositoryProvider),
                                        c.read(urlOpenerProvider), watchZCoinPacks(c), watchZCoinUsageLogs(c));
        });
}

}  // namespace kestrova
