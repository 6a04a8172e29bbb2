// The wallet records: packs, orders, order status, redeem results and the usage log.
#include "features/billing/domain/wallet_records.h"
#include "fuzz_support.h"

// Hands the same input to five wallet readers in turn, each in its own readJson call, so an
// AppError from one does not keep the later ones from running.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    fuzz::readJson(data, size, [](const Json& json) {
        for (const auto& pack : zCoinPacksFrom(json)) (void)pack.name;
    });
    fuzz::readJson(data, size, [](const Json& json) { (void)ZCoinOrder::fromJson(json); });
    // isPaid runs as well, so it must cope with whatever status the reader lets through.
    fuzz::readJson(data, size, [](const Json& json) { (void)ZCoinOrderStatus::fromJson(json).isPaid(); });
    fuzz::readJson(data, size, [](const Json& json) { (void)RedeemResult::fromJson(json); });
    fuzz::readJson(data, size, [](const Json& json) { (void)usageLogFrom(json); });
    return 0;
}
