#include "features/dashboard/application/dashboard_provider.h"

namespace kestrova {

const Provider<DashboardSummaryCache> dashboardSummaryProvider(
    "dashboardSummaryProvider", [](ProviderContainer&) { return std::make_shared<DashboardSummaryCache>(); });

}  // namespace kestrova
