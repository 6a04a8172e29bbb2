#include "features/posters/presentation/poster_pages.h"

#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/posters/presentation/poster_editor_page_state.h"
#include "features/studio/data/studio_repository.h"

namespace kestrova {

void registerPosterPages() {
    AppRouter::registerPage(
        QStringLiteral("/poster-editor"),
        QStringLiteral("qrc:/Kestrova/features/posters/presentation/PosterEditorPage.qml"),
        [](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            const QString productId = location.query.queryItemValue(QStringLiteral("productId"), QUrl::FullyDecoded);
            return new PosterEditorPageState(c.read(studioRepositoryProvider), c.read(accountControllerProvider),
                                             c.read(fileDialogsProvider), c.read(clockProvider),
                                             productId.isEmpty() ? std::nullopt : std::optional<QString>(productId));
        });
}

}  // namespace kestrova
