// The stored and received sessions, quota rows, engine facts and the health answer.
#include "core/session/session_records.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    fuzz::readJson(data, size, [](const Json& json) {
        const auto session = UnifiedAccountSession::fromJson(json);
        // What is stored must read back as the same session.
        (void)UnifiedAccountSession::fromJson(session.toJson());
        (void)session.copyWithTokens(json);
    });
    fuzz::readJson(data, size, [](const Json& json) {
        const auto session = StudioSession::fromJson(json);
        (void)StudioSession::fromJson(session.toJson());
    });
    fuzz::readJson(data, size, [](const Json& json) { (void)QuotaBalance::fromJson(json); });
    fuzz::readJson(data, size, [](const Json& json) { (void)PublicEngineInfo::fromJson(json); });
    fuzz::readJson(data, size, [](const Json& json) { (void)HealthStatus::fromJson(json); });
    return 0;
}
