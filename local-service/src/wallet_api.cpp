// Wallet: coin packs, orders, redeem codes and the usage log. Envelope answers.

#include <algorithm>
#include <cctype>
#include <ctime>

#include "routes.h"
#include "wallet.h"
#include "wire_contract.h"

namespace kestrova::local {

// Sells coin packs, tracks their orders, redeems codes and lists the coin ledger. An order starts
// unpaid, and confirmPayment() turns it PAID and credits the coins, or CLOSED; expiry is applied
// when an order is looked up or confirmed. Purchases and redemptions both go through credit(),
// with a key built from the order number or the code to recognise repeats. The handlers touch
// ServiceData only inside ctx.state.locked, build their JSON there, and send it once the lock is
// released.
const std::vector<CoinPack>& coinPacks() {
    // Built once, on the first call, and constant afterwards, so references and pointers into it
    // stay valid while the service runs.
    static const std::vector<CoinPack> packs{
        {"pack-first-purchase", "首购体验包", 100, 9.9, "新用户专享，体验全部生成能力。",
         "商品图、文案、海报生成", 365, "每个账户限购一次，购买后不支持退款。", true},
        {"pack-standard", "标准服务包", 500, 45, "适合日常上新的商品内容生产。", "商品图、文案、海报生成",
         365, "购买后不支持退款。", false},
        {"pack-pro", "专业服务包", 1200, 99, "适合批量上新与多平台运营。", "商品图、文案、海报生成", 365,
         "购买后不支持退款。", false},
    };
    return packs;
}

// Returns nullptr for an unknown id. Otherwise the pointer leads into the static list, which is
// why the order handler can use it across separate lock sections.
const CoinPack* findPack(const std::string& id) {
    for (const CoinPack& pack : coinPacks()) {
        if (pack.id == id) return &pack;
    }
    return nullptr;
}

// The deadline itself already counts as expired: an order created at 12:00:00 with the 30-minute
// lifetime is EXPIRED at exactly 12:30:00. Only PENDING changes, so a paid order stays PAID
// however old it is.
void updateOrderStatus(Order& order, TimePoint now) {
    if (order.status == "PENDING" && order.expiresAt <= now) order.status = "EXPIRED";
}

PaymentOutcome confirmPayment(ServiceData& data, Order& order, TimePoint now) {
    // Must come before the status checks; otherwise an order past its deadline would still read
    // PENDING and be credited.
    updateOrderStatus(order, now);
    if (order.status == "PAID") return PaymentOutcome::AlreadyPaid;
    if (order.status == "EXPIRED") return PaymentOutcome::Expired;
    if (order.status != "PENDING") return PaymentOutcome::Closed;

    // at() throws for an order whose account is missing, where operator[] would create an empty
    // account and credit that.
    Account& account = data.accounts.at(order.accountId);
    const CoinPack* pack = findPack(order.packId);
    // Two unpaid orders for the first-purchase pack can exist side by side, because the purchase
    // is recorded only on payment. The first one confirmed wins and the second is closed here
    // without credit. If the pack is no longer in the list, this test is skipped and the order is
    // paid on its own figures.
    if (pack && pack->firstPurchaseOnly && account.purchasedPacks.contains(pack->id)) {
        order.status = "CLOSED";
        return PaymentOutcome::Closed;
    }
    // Uses the credits stored in the order when it was created, not the pack's current number.
    credit(account, order.credits, action::kPurchase, "order:" + order.orderNo, now, "order", order.orderNo);
    // Recorded for every pack, though only first-purchase packs are checked against it, here, in
    // packJson() and when ordering.
    account.purchasedPacks.insert(order.packId);
    order.status = "PAID";
    order.paidAt = now;
    return PaymentOutcome::Paid;
}

namespace {

constexpr const char* kFirstPurchaseMessage = "首购体验包每个账户限购一次。";

// Joins "KS", fourteen digits of local time and random digits. The buffer of 16 holds those
// fourteen and the terminating NUL. localtime_r fills a local struct, so concurrent requests do
// not share a result.
std::string newOrderNo(TimePoint now) {
    const std::time_t t = Clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    return "KS" + std::string(stamp) + randomDigits(12);  // the number is all the payment page asks for
}

// The lambda takes unsigned char because toupper is undefined for negative values, which plain
// char can give for non-ASCII bytes.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Text of nothing but whitespace becomes empty. For " ab " first is 1 and the last kept character
// is at 2, so the length is 2 - 1 + 1 = 2.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A first-purchase pack the account already owns is still listed, marked not eligible and with a
// message, so the client can show why it cannot be bought.
Json packJson(const CoinPack& pack, const Account& account) {
    const bool eligible = !(pack.firstPurchaseOnly && account.purchasedPacks.contains(pack.id));
    Json row{{"id", pack.id},
             {"name", pack.name},
             {"service_credits", pack.credits},
             {"price", pack.price},
             {"description", pack.description},
             {"product_scope", pack.productScope},
             {"valid_days", pack.validDays},
             {"terms", pack.terms},
             {"eligible", eligible}};
    if (!eligible) row["eligibility_message"] = kFirstPurchaseMessage;
    return row;
}

// paid_at appears only once the order has been paid. The status is reported as it stands, so call
// updateOrderStatus() first.
Json orderStatusJson(const Order& order) {
    Json row{{"order_no", order.orderNo},
             {"status", order.status},
             {"service_credits", order.credits},
             {"amount", order.price}};
    if (order.paidAt) row["paid_at"] = isoTime(*order.paidAt);
    return row;
}

Json ledgerJson(const LedgerEntry& entry) {
    return Json{{"id", entry.id},
                {"quota_type", kCoinQuotaType},
                {"amount", entry.amount},
                {"action", entry.action},
                {"before_remaining", entry.beforeRemaining},
                {"after_remaining", entry.afterRemaining},
                {"resource_type", entry.resourceType},
                {"resource_id", entry.resourceId},
                {"created_at", isoTime(entry.createdAt)}};
}

}  // namespace

void addWalletRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(exactPattern(apiPath(wire::kWalletPacksPath)),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   // The rows are built under the lock because account refers into the shared data
                   // and packJson() reads its purchases.
                   const Json packs = ctx.state.locked([&](ServiceData& data) {
                       const Account& account = ctx.requireStudioAccount(data, req);
                       Json list = Json::array();
                       for (const CoinPack& pack : coinPacks()) list.push_back(packJson(pack, account));
                       return list;
                   });
                   sendData(res, packs);
               });

    server.Post(exactPattern(apiPath(wire::kWalletOrdersPath)),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    // Checks the caller before the body is parsed, so someone not signed in gets
                    // the account error and not a complaint about the body. Parsing then happens
                    // without holding the lock.
                    ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                    const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
                    const CoinPack* pack = findPack(requireText(body, "pack_id"));
                    if (!pack) throw ApiError(404, "PACK_NOT_FOUND", "服务包不存在。");

                    const std::string origin = ctx.originFor(req);
                    // The lock was released after the first check, so the account is looked up
                    // again; the session may have ended in between.
                    const Json order = ctx.state.locked([&](ServiceData& data) {
                        forgetStale(data, ctx.state.now(), ctx.options.smsResendInterval);
                        const Account& account = ctx.requireStudioAccount(data, req);
                        // Refuses early, but does not replace the test in confirmPayment(): an
                        // account with an unpaid first-purchase order passes here and can open
                        // another.
                        if (pack->firstPurchaseOnly && account.purchasedPacks.contains(pack->id)) {
                            throw ApiError(409, "PACK_NOT_ELIGIBLE", kFirstPurchaseMessage);
                        }
                        const TimePoint now = ctx.state.now();
                        Order created;
                        created.orderNo = newOrderNo(now);
                        created.accountId = account.id;
                        created.packId = pack->id;
                        // Credits and price are copied into the order, so payment and status
                        // answers do not depend on the pack list afterwards.
                        created.credits = pack->credits;
                        created.price = pack->price;
                        created.createdAt = now;
                        created.expiresAt = now + kOrderLifetime;
                        data.orders[created.orderNo] = created;
                        return Json{{"order_no", created.orderNo},
                                    {"pack_id", created.packId},
                                    {"status", created.status},
                                    {"amount", created.price},
                                    {"service_credits", created.credits},
                                    {"payment_url", origin + "/pay/" + created.orderNo},
                                    {"expires_at", isoTime(created.expiresAt)}};
                    });
                    sendData(res, order);
                });

    server.Get(exactPattern(apiPath(wire::kWalletOrdersPath)) + "/([^/]+)",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const std::string orderNo = req.matches[1];
                   const Json status = ctx.state.locked([&](ServiceData& data) {
                       const Account& account = ctx.requireStudioAccount(data, req);
                       const auto found = data.orders.find(orderNo);
                       // Another account's order looks the same as a missing one.
                       if (found == data.orders.end() || found->second.accountId != account.id) {
                           throw ApiError(404, "ORDER_NOT_FOUND", "订单不存在。");
                       }
                       // Applied before the answer is built, so polling after the deadline reports
                       // EXPIRED even if nothing else has touched the order. This read can
                       // therefore change stored state.
                       updateOrderStatus(found->second, ctx.state.now());
                       return orderStatusJson(found->second);
                   });
                   sendData(res, status);
               });

    server.Post(exactPattern(apiPath(wire::kRedeemPath)),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                    const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
                    // Both sides are upper-cased, so " ab12 " matches a configured "Ab12". The
                    // normalised form also goes into the credit key below, so another spelling of
                    // the same code counts as a repeat.
                    const std::string code = upper(trimmed(requireText(body, "redeem_code")));
                    int coins = 0;
                    // The loop runs to the end, so if two configured codes differ only in letter
                    // case, the later one sets the value.
                    for (const auto& [known, value] : ctx.options.redeemCodes) {
                        if (upper(known) == code) coins = value;
                    }
                    // coins is still 0 when nothing matched, and a code configured with zero or a
                    // negative value gets the same answer as an unknown one.
                    if (code.empty() || coins <= 0)
                        throw ApiError(400, "REDEEM_CODE_INVALID", "兑换码无效或已过期。");

                    const Json result = ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        const Movement m = credit(account, coins, action::kRedeem, "redeem:" + code,
                                                  ctx.state.now(), "redeem_code", code);
                        if (!m.ok) throw ApiError(409, m.errorCode, m.errorMessage);
                        // A repeated code is no error: the answer reports 0 credited, the balance
                        // and deduplicated set to true.
                        return Json{{"credited_service_credits", m.deduplicated ? 0 : m.amount},
                                    {"balance", m.balance},
                                    {"deduplicated", m.deduplicated}};
                    });
                    sendData(res, result);
                });

    server.Get(exactPattern(apiPath(wire::kUsageLogsPath)),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const Json items = ctx.state.locked([&](ServiceData& data) {
                       const Account& account = ctx.requireStudioAccount(data, req);
                       Json list = Json::array();
                       // Walks the ledger from the back, so the entries added last come first.
                       for (auto it = account.ledger.rbegin(); it != account.ledger.rend(); ++it)
                           list.push_back(ledgerJson(*it));
                       return list;
                   });
                   sendData(res, Json{{"items", items}});
               });
}

}  // namespace kestrova::local
