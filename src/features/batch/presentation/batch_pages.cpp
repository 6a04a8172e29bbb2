#include "features/batch/presentation/batch_pages.h"

#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/batch/presentation/batch_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

void registerBatchPages() {
    AppRouter::registerPage(
        QStringLiteral("/batch-generation"),
        QStringLiteral("qrc:/Kestrova/features/batch/presentation/BatchGenerationPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            return new BatchGenerationPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                                c.read(clockProvider));
        });
}

}  // namespace kestrova
