/*
 * Reads the service health and the dashboard summary through the shared API client. Errors from
 * the request or the decoding are not caught here and reach whoever awaits the task.
 */
#include "features/dashboard/data/dashboard_repository.h"

#include "core/network/api_client.h"
#include "core/network/service_health.h"
#include "core/network/wire_contract.h"
#include "core/providers/service_providers.h"

namespace kestrova {

DashboardRepository::DashboardRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<HealthStatus> DashboardRepository::fetchHealth() {
    // The coroutine keeps its own share of the client, so the object passed on stays alive even if
    // this repository is destroyed during the wait.
    auto client = m_client;
    co_return co_await fetchServiceHealth(*client);
}

QCoro::Task<DashboardSummary> DashboardRepository::fetchSummary() {
    const Json payload = co_await m_client->getJson(QString::fromLatin1(wire::kDashboardSummaryPath));
    co_return DashboardSummary::fromJson(payload);
}

const Provider<DashboardRepository> dashboardRepositoryProvider(
    "dashboardRepositoryProvider",
    [](ProviderContainer& c) { return std::make_shared<DashboardRepository>(c.watch(apiClientProvider)); });

}  // namespace kestrova
