/*
 * Registers the batch page under its route with its QML view, a sidebar entry and a factory that
 * builds the page state from the container's services, leaving the refresh period at its default.
 */
#include "features/batch/presentation/batch_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/batch/presentation/batch_page_state.h"
#include "data/repository/studio_repository.h"

namespace kestrova {

void registerBatchPages() {
    registerPage(
        routes::batchGeneration, QStringLiteral("qrc:/Kestrova/Batch/BatchGenerationPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            auto* page = new BatchGenerationPageState(c.read(studioRepositoryProvider),
                                                      c.read(accountControllerProvider), c.read(clockProvider));
            // Without this, a run that ends is dropped from the page's own runs with no notice.
            page->announceEndsTo(c.read(workNoticesProvider));
            return page;
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "批量生成")), QStringLiteral("layers"), 50});
}

}  // namespace kestrova
