#pragma once
// Coin packs and payment orders, shared by the wallet endpoints and the payment page.

#include <string>
#include <vector>

#include "state.h"

namespace kestrova::local {

struct CoinPack {
    std::string id;
    std::string name;
    int credits = 0;
    double price = 0;
    std::string description;
    std::string productScope;
    int validDays = 0;
    std::string terms;
    bool firstPurchaseOnly = false;
};

const std::vector<CoinPack>& coinPacks();
const CoinPack* findPack(const std::string& id);

inline constexpr auto kOrderLifetime = std::chrono::minutes(30);

// An unpaid order past its deadline turns EXPIRED.
void updateOrderStatus(Order& order, TimePoint now);

enum class PaymentOutcome { Paid, AlreadyPaid, Expired, Closed };
// Confirms the payment: credits the coins once, whatever the number of confirmations. A first-purchase
// pack already bought through another order closes this one instead. Caller holds the state lock.
PaymentOutcome confirmPayment(ServiceData& data, Order& order, TimePoint now);

}  // namespace kestrova::local
