#include "features/jobs/presentation/jobs_pages.h"

#include "app/router/app_router.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

void registerJobsPages() {
    AppRouter::registerPage(QStringLiteral("/jobs"), QStringLiteral("qrc:/Kestrova/features/jobs/presentation/JobsPage.qml"),
                            [](ProviderContainer& c, const RouteLocation&) -> PageState* {
                                return new JobsPageState(c.read(studioRepositoryProvider));
                            });
}

}  // namespace kestrova
