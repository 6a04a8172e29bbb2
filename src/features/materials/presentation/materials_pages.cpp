/*
 * Registers the materials route with its QML page, a factory for its state and a sidebar entry.
 */
#include "features/materials/presentation/materials_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/service_providers.h"
#include "features/materials/presentation/materials_page_state.h"
#include "data/repository/studio_repository.h"

namespace kestrova {

void registerMaterialsPages() {
    registerPage(
        routes::materials, QStringLiteral("qrc:/Kestrova/Materials/MaterialsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            // The repository lists and uploads materials; the file dialogs let upload() ask for an
            // image, so the page needs both.
            return new MaterialsPageState(c.read(studioRepositoryProvider), c.read(fileDialogsProvider));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "素材库")), QStringLiteral("folder"), 70});
}

}  // namespace kestrova
