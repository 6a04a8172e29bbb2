#pragma once
#include <QList>

#include <memory>

#include "features/billing/application/async_value_cache.h"
#include "features/billing/domain/wallet_records.h"

namespace kestrova {

using ZCoinPacksCache = AsyncValueCache<QList<ZCoinPack>>;
using ZCoinUsageLogsCache = AsyncValueCache<QList<UsageLogEntry>>;
using ZCoinPacksWatch = AsyncValueWatch<QList<ZCoinPack>>;
using ZCoinUsageLogsWatch = AsyncValueWatch<QList<UsageLogEntry>>;

// The coin packs and the usage log, fetched when the billing page first reads them and discarded
// when it closes, so every visit fetches anew.
extern const Provider<ZCoinPacksCache> zCoinPacksProvider;
extern const Provider<ZCoinUsageLogsCache> zCoinUsageLogsProvider;

[[nodiscard]] std::shared_ptr<ZCoinPacksWatch> watchZCoinPacks(ProviderContainer& container);
[[nodiscard]] std::shared_ptr<ZCoinUsageLogsWatch> watchZCoinUsageLogs(ProviderContainer& container);

}  // namespace kestrova
