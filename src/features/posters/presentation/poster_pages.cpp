/*
 * Registers the poster workbench with the page registry: its route, its QML file, the factory for
 * its state and its sidebar entry.
 */
#include "features/posters/presentation/poster_pages.h"

#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/posters/presentation/poster_editor_page_state.h"
#include "data/repository/studio_repository.h"

namespace kestrova {

void registerPosterPages() {
    registerPage(
        routes::posterEditor, QStringLiteral("qrc:/Kestrova/Posters/PosterEditorPage.qml"),
        [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            // The factory body runs when the registry calls it, not at registration, so the
            // services are read from the container only then.
            const QString productId = location.value(routes::productId);
            // An empty id in the route becomes nullopt, so the page state sees "no product" rather
            // than a product with an empty id.
            return new PosterEditorPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                             c.read(fileDialogsProvider), c.read(clockProvider),
                                             productId.isEmpty() ? std::nullopt : std::optional<QString>(productId),
                                             c.read(exportPresetsProvider), c.read(savedFilesRepositoryProvider));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "海报工作台")), QStringLiteral("palette"), 60});
}

}  // namespace kestrova
