/*
 * Ties the saved-files route to its QML page, to a factory for the page's state and to a sidebar
 * entry. Registering builds no state; that happens when the factory is called.
 */
#include "features/export/presentation/export_pages.h"

#include "core/providers/service_providers.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "features/export/presentation/saved_files_page_state.h"
#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"

namespace kestrova {

void registerExportPages() {
    registerPage(
        routes::savedFiles, QStringLiteral("qrc:/Kestrova/Export/SavedFilesPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            // The services are read from the container passed to the factory, so registration
            // itself needs no container.
            return new SavedFilesPageState(c.read(savedFilesRepositoryProvider), c.read(exportPresetsProvider),
                                           c.read(fileDialogsProvider), c.read(urlOpenerProvider),
                                           c.read(clockProvider));
        },
        // Just after the material library.
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "保存记录")), QStringLiteral("download"), 75});
}

}  // namespace kestrova
