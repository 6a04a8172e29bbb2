/*
 * Joins the features at application level: one function calls each feature's page registration,
 * the other connects the account controller to the dashboard. The provider of the router runs both
 * before it builds the router, so page lookups and the dashboard link are in place by then.
 */
#include "app/feature_wiring.h"

#include "core/providers/provider_container.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/presentation/pages/auth_pages.h"
#include "features/batch/presentation/batch_pages.h"
#include "features/billing/presentation/billing_pages.h"
#include "features/copy/presentation/copy_pages.h"
#include "features/dashboard/application/dashboard_provider.h"
#include "features/dashboard/presentation/pages/dashboard_pages.h"
#include "features/export/presentation/export_pages.h"
#include "features/jobs/presentation/jobs_pages.h"
#include "features/materials/presentation/materials_pages.h"
#include "features/posters/presentation/poster_pages.h"
#include "features/product_images/presentation/product_images_pages.h"
#include "features/projects/presentation/pages/projects_pages.h"
#include "features/settings/presentation/settings_pages.h"

namespace kestrova {

void registerAllPages() {
    registerAuthPages();
    registerDashboardPages();
    registerProjectsPages();
    registerProductImagesPages();
    registerCopyPages();
    registerPosterPages();
    registerJobsPages();
    registerMaterialsPages();
    registerExportPages();
    registerBatchPages();
    registerBillingPages();
    registerSettingsPages();
}

void wireAccountToDashboard(ProviderContainer& container, AccountController& controller) {
    // The controller is also the context object, so the connection ends with it. The lambda holds
    // the container by reference, so the container must outlive the controller's last signal. Each
    // call adds another connection.
    QObject::connect(&controller, &AccountController::quotaRefreshed, &controller,
                     [&container] { container.invalidate(dashboardSummaryProvider); });
}

}  // namespace kestrova
