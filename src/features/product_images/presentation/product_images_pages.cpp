#include "features/product_images/presentation/product_images_pages.h"

#include "app/router/app_router.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

ProductImagesPageState::Dependencies workbenchDependencies(ProviderContainer& c, const RouteLocation& location) {
    ProductImagesPageState::Dependencies deps;
    deps.repository = c.read(studioRepositoryProvider);
    deps.account = c.read(accountControllerProvider);
    deps.preferences = c.read(appPreferencesProvider);
    deps.fileDialogs = c.read(fileDialogsProvider);
    deps.clock = c.read(clockProvider);
    const QString productId = location.query.queryItemValue(QStringLiteral("productId"), QUrl::FullyDecoded);
    if (!productId.isEmpty()) deps.productId = productId;
    return deps;
}

void registerProductImagesPages() {
    AppRouter::registerPage(
        QStringLiteral("/product-images"),
        QStringLiteral("qrc:/Kestrova/features/product_images/presentation/ProductImagesPage.qml"),
        [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            return new ProductImagesPageState(workbenchDependencies(c, location));
        });
}

}  // namespace kestrova
