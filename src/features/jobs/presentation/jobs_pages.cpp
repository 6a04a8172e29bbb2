/*
 * Registers the jobs route with its QML page, a factory for its state and a sidebar entry.
 */
#include "features/jobs/presentation/jobs_pages.h"

#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "data/repository/studio_repository.h"

namespace kestrova {

void registerJobsPages() {
    registerPage(
        routes::jobs, QStringLiteral("qrc:/Kestrova/Jobs/JobsPage.qml"),
        [](ProviderContainer& c, const RouteLocation&) -> PageState* {
            // No period is passed, so the constructor's default of 8 seconds applies.
            return new JobsPageState(c.read(studioRepositoryProvider));
        },
        SidebarEntry{QString::fromUtf8(QT_TRANSLATE_NOOP("Sidebar", "生成任务")), QStringLiteral("clock"), 80});
}

}  // namespace kestrova
