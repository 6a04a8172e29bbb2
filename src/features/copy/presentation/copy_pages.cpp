#include "features/copy/presentation/copy_pages.h"

#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/copy/presentation/product_copy_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

void registerCopyPages() {
    AppRouter::registerPage(
        QStringLiteral("/product-copy"), QStringLiteral("qrc:/Kestrova/features/copy/presentation/ProductCopyPage.qml"),
        [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            const QString productId = location.query.queryItemValue(QStringLiteral("productId"), QUrl::FullyDecoded);
            return new ProductCopyPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                            c.read(clockProvider),
                                            productId.isEmpty() ? std::nullopt : std::optional<QString>(productId));
        });
}

}  // namespace kestrova
