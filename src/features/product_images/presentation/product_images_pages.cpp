/*
 * Connects the product images route to its page: the registered factory gathers the page's
 * services from the container and builds a new page state for the location opened.
 */
#include "features/product_images/presentation/product_images_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "data/repository/studio_repository.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"

namespace kestrova {

// Leaves pollPeriod at its default, so pages opened by route poll every three seconds.
ProductImagesPageState::Dependencies workbenchDependencies(ProviderContainer& c, const RouteLocation& location) {
    ProductImagesPageState::Dependencies deps;
    deps.repository = c.read(studioRepositoryProvider);
    deps.account = c.read(accountControllerProvider);
    deps.preferences = c.read(appPreferencesProvider);
    deps.fileDialogs = c.read(fileDialogsProvider);
    deps.clock = c.read(clockProvider);
    deps.exportPresets = c.read(exportPresetsProvider);
    deps.savedFiles = c.read(savedFilesRepositoryProvider);
    deps.notices = c.read(workNoticesProvider);
    const QString productId = location.value(routes::productId);
    // An empty value stays unset, so the chooser sees no route product instead of an id that
    // matches nothing.
    if (!productId.isEmpty()) deps.productId = productId;
    return deps;
}

void registerProductImagesPages() {
    // QT_TRANSLATE_NOOP only marks the sidebar title for translation under "Sidebar"; the source
    // text is what gets registered.
    registerPage(
        routes::productImages, QStringLiteral("qrc:/Kestrova/ProductImages/ProductImagesPage.qml"),
        [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            // Created without a parent, so ownership passes to whoever calls the factory.
            return new ProductImagesPageState(workbenchDependencies(c, location));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "算法生成商品图")), QStringLiteral("mosaic"), 30});
}

}  // namespace kestrova
