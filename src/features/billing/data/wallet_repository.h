#pragma once
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/provider_container.h"
#include "features/billing/domain/wallet_records.h"

namespace kestrova {

class AccountController;
class ApiClient;

// The wallet at the content service: coin packs, payment orders, redeem codes and the usage log.
class WalletRepository {
public:
    explicit WalletRepository(std::shared_ptr<ApiClient> client);

    QCoro::Task<QList<ZCoinPack>> getZCoinPacks();
    QCoro::Task<ZCoinOrder> createZCoinOrder(QString packId);
    QCoro::Task<ZCoinOrderStatus> getZCoinOrderStatus(QString orderNo);
    QCoro::Task<RedeemResult> redeemCode(QString code);
    QCoro::Task<QList<UsageLogEntry>> getUsageLogs();

private:
    std::shared_ptr<ApiClient> m_client;
};

extern const Provider<WalletRepository> walletRepositoryProvider;

// Redeems a code, then waits for the account's quota refresh; a refused code reaches the caller
// and the balance stays as it was.
QCoro::Task<RedeemResult> redeemAndRefresh(std::shared_ptr<WalletRepository> wallet,
                                           std::shared_ptr<AccountController> account, QString code);

}  // namespace kestrova
