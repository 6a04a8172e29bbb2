// The dashboard summary.
#include "features/dashboard/domain/dashboard_models.h"
#include "fuzz_support.h"

// Parses the input as JSON and builds one summary from it; an AppError is an accepted refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrova::fuzz::readJson(data, size, [](const kestrova::Json& json) { (void)kestrova::DashboardSummary::fromJson(json); });
    return 0;
}
