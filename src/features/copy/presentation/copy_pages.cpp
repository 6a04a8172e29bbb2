/*
 * Ties the product copy route to its QML page, a factory for the page state and a sidebar entry.
 * The factory takes its services from the container and the product, if one is named, from the
 * route.
 */
#include "features/copy/presentation/copy_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/copy/presentation/product_copy_page_state.h"
#include "data/repository/studio_repository.h"

namespace kestrova {

void registerCopyPages() {
    registerPage(
        routes::productCopy, QStringLiteral("qrc:/Kestrova/Copy/ProductCopyPage.qml"),
        [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            // An empty id becomes nullopt below, so the page state can tell "no product named"
            // from a real id.
            const QString productId = location.value(routes::productId);
            return new ProductCopyPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                            c.read(clockProvider),
                                            productId.isEmpty() ? std::nullopt : std::optional<QString>(productId));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "算法生成商品文案")), QStringLiteral("note"), 40});
}

}  // namespace kestrova
