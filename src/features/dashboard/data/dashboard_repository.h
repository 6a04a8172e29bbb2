#pragma once
#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/provider_container.h"
#include "core/session/session_records.h"
#include "features/dashboard/domain/dashboard_models.h"

namespace kestrova {

class ApiClient;

// The service's health and the home dashboard's figures.
class DashboardRepository {
public:
    explicit DashboardRepository(std::shared_ptr<ApiClient> client);

    // A record means the service is reachable; a field of the wrong type fails the check.
    QCoro::Task<HealthStatus> fetchHealth();
    // GET "dashboard/summary"; a required key missing or of the wrong type fails the whole read.
    QCoro::Task<DashboardSummary> fetchSummary();

private:
    std::shared_ptr<ApiClient> m_client;
};

extern const Provider<DashboardRepository> dashboardRepositoryProvider;

}  // namespace kestrova
