#include "features/product_images/presentation/product_images_pages.h"

#include "app/router/app_router.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

void registerProductImagesPages() {
    AppRouter::registerPage(
        QStringLiteral("/product-images"),
        QStringLiteral("qrc:/Kestrova/features/product_images/presentation/ProductImagesPage.qml"),
        [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            ProductImagesPageState::Dependencies deps;
            deps.repository = c.read(studioRepositoryProvider);
            deps.account = c.read(accountControllerProvider);
            deps.preferences = c.read(appPreferencesProvider);
            deps.fileDialogs = c.read(fileDialogsProvider);
            deps.clock = c.read(clockProvider);
            const QString productId = location.query.queryItemValue(QStringLiteral("productId"), QUrl::FullyDecoded);
            if (!productId.isEmpty()) deps.productId = productId;
            return new ProductImagesPageState(std::move(deps));
        });
}

}  // namespace kestrova
