#pragma once
#include "core/providers/provider_container.h"

namespace kestrova {

// The dashboard summary shared while the dashboard is shown; every quota refresh invalidates it
// so a shown dashboard fetches anew.
struct DashboardSummaryCache {};

extern const Provider<DashboardSummaryCache> dashboardSummaryProvider;

}  // namespace kestrova
