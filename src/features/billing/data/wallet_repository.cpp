/*
 * Turns wallet operations into calls on the API client and decodes each JSON answer into a domain
 * record. The requests are coroutines: nothing after a co_await runs until the answer is there,
 * and an exception from the client or a decoder passes to whoever awaits the task. The repository
 * keeps no state besides the client, so no call depends on an earlier one.
 */
#include "features/billing/data/wallet_repository.h"

#include <QPointer>
#include <QUrl>

#include "core/network/api_client.h"
#include "core/network/wire_contract.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"

namespace kestrova {

namespace {
QString path(const char* p) { return QString::fromLatin1(p); }
// An order number as exactly one path segment: "/", "?", "#" and "%" can never change the path.
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }
}  // namespace

WalletRepository::WalletRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<ZCoinPack>> WalletRepository::getZCoinPacks() {
    const Json data = co_await m_client->getJson(path(wire::kWalletPacksPath));
    co_return zCoinPacksFrom(data);
}

QCoro::Task<ZCoinOrder> WalletRepository::createZCoinOrder(QString packId) {
    Json body = Json::object();
    body["pack_id"] = sstr(packId);
    const Json data = co_await m_client->postJson(path(wire::kWalletOrdersPath), std::move(body));
    co_return ZCoinOrder::fromJson(data);
}

QCoro::Task<ZCoinOrderStatus> WalletRepository::getZCoinOrderStatus(QString orderNo) {
    // An order number "A/1" is sent as "A%2F1" and so stays the last segment of the path.
    const Json data =
        co_await m_client->getJson(path(wire::kWalletOrdersPath) + QLatin1Char('/') + segment(orderNo));
    co_return ZCoinOrderStatus::fromJson(data);
}

QCoro::Task<RedeemResult> WalletRepository::redeemCode(QString code) {
    Json body = Json::object();
    body["redeem_code"] = sstr(code);
    const Json data = co_await m_client->postJson(path(wire::kRedeemPath), std::move(body));
    co_return RedeemResult::fromJson(data);
}

QCoro::Task<QList<UsageLogEntry>> WalletRepository::getUsageLogs() {
    const Json data = co_await m_client->getJson(path(wire::kUsageLogsPath));
    co_return usageLogFrom(data);
}

const Provider<WalletRepository> walletRepositoryProvider("walletRepositoryProvider", [](ProviderContainer& c) {
    return std::make_shared<WalletRepository>(c.watch(apiClientProvider));
});

// Both shared pointers are taken by value, so the coroutine frame keeps repository and controller
// alive across the two waits.
QCoro::Task<RedeemResult> redeemAndRefresh(std::shared_ptr<WalletRepository> wallet,
                                           std::shared_ptr<AccountController> account, QString code) {
    // A refused code throws out of this wait, so the refresh below is not started.
    const RedeemResult result = co_await wallet->redeemCode(std::move(code));
    co_await account->refreshQuotaState();
    co_return result;
}

}  // namespace kestrova
