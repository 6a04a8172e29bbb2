/*
 * Binds the two wallet lists to caches whose fetch functions call the repository; the watch
 * helpers pair a container with one provider, so that a page can follow its cache when it is
 * replaced.
 */
#include "features/billing/application/wallet_providers.h"

#include "features/billing/data/wallet_repository.h"

namespace kestrova {

const Provider<ZCoinPacksCache> zCoinPacksProvider("zCoinPacksProvider", [](ProviderContainer& c) {
    auto accounts = c.watch(walletRepositoryProvider);
    // The closure holds its own shared pointer, so the repository is still there for a fetch that
    // starts later.
    return std::make_shared<ZCoinPacksCache>([accounts] { return accounts->getZCoinPacks(); });
});

const Provider<ZCoinUsageLogsCache> zCoinUsageLogsProvider("zCoinUsageLogsProvider", [](ProviderContainer& c) {
    auto accounts = c.watch(walletRepositoryProvider);
    return std::make_shared<ZCoinUsageLogsCache>([accounts] { return accounts->getUsageLogs(); });
});

std::shared_ptr<ZCoinPacksWatch> watchZCoinPacks(ProviderContainer& container) {
    return std::make_shared<ZCoinPacksWatch>(container, zCoinPacksProvider);
}

std::shared_ptr<ZCoinUsageLogsWatch> watchZCoinUsageLogs(ProviderContainer& container) {
    return std::make_shared<ZCoinUsageLogsWatch>(container, zCoinUsageLogsProvider);
}

}  // namespace kestrova
