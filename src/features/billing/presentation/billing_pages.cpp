/*
 * Ties the billing route to its QML page, a factory for the page state and a sidebar entry. The
 * page state is built when the factory is called with a container.
 */
#include "features/billing/presentation/billing_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/billing/data/wallet_repository.h"
#include "features/billing/application/wallet_providers.h"
#include "features/billing/presentation/billing_page_state.h"

namespace kestrova {

void registerBillingPages() {
    // The sidebar label is marked for translation but kept as source text, so registration does
    // not fix its language.
    registerPage(
        routes::billing, QStringLiteral("qrc:/Kestrova/Billing/BillingPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new BillingPageState(c.read(accountControllerProvider), c.read(walletRepositoryProvider),
                                        c.read(urlOpenerProvider), watchZCoinPacks(c), watchZCoinUsageLogs(c));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "服务额度")), QStringLiteral("coins"), 90});
}

}  // namespace kestrova
