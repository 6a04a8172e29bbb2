#pragma once
#include <qcoro/qcorotask.h>

#include "core/session/session_records.h"

namespace kestrova {

class ApiClient;

// GET "health": a record means the service is reachable; a field of the wrong type fails the check.
QCoro::Task<HealthStatus> fetchServiceHealth(ApiClient& client);

}  // namespace kestrova
