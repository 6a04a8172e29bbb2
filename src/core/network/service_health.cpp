/*
 * Awaits the health path's JSON and parses it into a record; `client` must outlive the task, which
 * holds a reference.
 */
#include "core/network/service_health.h"

#include "core/network/api_client.h"
#include "core/network/wire_contract.h"

namespace kestrova {

QCoro::Task<HealthStatus> fetchServiceHealth(ApiClient& client) {
    const Json payload = co_await client.getJson(QString::fromLatin1(wire::kHealthPath));
    co_return HealthStatus::fromJson(payload);
}

}  // namespace kestrova
