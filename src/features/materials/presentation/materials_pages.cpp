#include "features/materials/presentation/materials_pages.h"

#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/materials/presentation/materials_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

void registerMaterialsPages() {
    AppRouter::registerPage(
        QStringLiteral("/materials"), QStringLiteral("qrc:/Kestrova/features/materials/presentation/MaterialsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new MaterialsPageState(c.read(studioRepositoryProvider), c.read(fileDialogsProvider));
        });
}

}  // namespace kestrova
