// The coin page against the in-process stand-in: redeeming, buying through the cashier page,
// confirming payments and the usage log.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/network/wire_contract.h"
#include "features/auth/data/auth_repository.h"
#include "features/billing/data/wallet_repository.h"
#include "features/billing/application/wallet_providers.h"
#include "features/billing/presentation/billing_page_state.h"
#include "support/page_harness.h"

namespace kestrova::testkit {
namespace {

// What reached the stand-in, as "METHOD /path"; written on its worker threads.
struct RequestLog {
    // Guards `lines`, which the answer callback appends to while the test thread counts. Code that
    // touches `lines` has to hold it.
    std::mutex mutex;
    std::vector<std::string> lines;

    // Counts whole lines only, so a status query with an order number in its path is not taken for
    // the creation of an order.
    int count(const std::string& line) {
        std::lock_guard lock(mutex);
        return int(std::count(lines.begin(), lines.end(), line));
    }
};

// These strings have to match the log's lines character for character: method, one space, then the
// path with its leading slash.
const std::string kRedeem = std::string("POST /api/") + wire::kRedeemPath;
const std::string kCreateOrder = std::string("POST /api/") + wire::kWalletOrdersPath;
const std::string kPacks = std::string("GET /api/") + wire::kWalletPacksPath;
const std::string kUsageLogs = std::string("GET /api/") + wire::kUsageLogsPath;
const std::string kQuota = std::string("GET /api/") + wire::kQuotaPath;

// With the sign-up grant this makes 25 log entries, more than the 20 rows the page shows.
constexpr int kBulkCodes = 24;

class BillingPageTest : public PageHarness<BillingPageState> {
protected:
    // The harness fills in its own options first; the codes and the callback are added on top of
    // them.
    void configure(local::Options& options) override {
        PageHarness::configure(options);
        // BULK1 is worth 1 coin and BULK24 is worth 24, so the amount in a log row tells which
        // code it came from.
        for (int i = 1; i <= kBulkCodes; ++i) options.redeemCodes["BULK" + std::to_string(i)] = i;
        options.onAnswered = [log = requests](const std::string& method, const std::string& path, int, std::size_t) {
            std::lock_guard lock(log->mutex);
            log->lines.push_back(method + ' ' + path);
        };
    }

    // The page receives the two watches on the packs and the usage log. They last as long as the
    // page does: once it is reset, the container no longer holds either provider.
    BillingPageState& open() {
        auto built = std::make_unique<BillingPageState>(controller, container->read(walletRepositoryProvider),
                                                        opener, watchZCoinPacks(*container),
                                                        watchZCoinUsageLogs(*container));
        return adopt(std::move(built));
    }

    // Runs one of the page's buttons and waits until its flag drops again.
    void redeem(BillingPageState& p, const QString& code) {
        p.setRedeemCode(code);
        p.redeem();
        // Waits for the page's flag and not for the request log, which may still lag behind the
        // answer. Tests that count requests therefore wait a little longer by themselves.
        waitUntil([&] { return !p.redeeming(); });
    }
    void buy(BillingPageState& p, const QString& packId) {
        p.buy(packId);
        waitUntil([&] { return !p.buying(); });
    }
    void check(BillingPageState& p) {
        p.checkPendingOrder();
        waitUntil([&] { return !p.checkingOrder(); });
    }
    // Pays the last opened order as a person would on the cashier page.
    void payLastOrder() {
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on, already
        // marked as failed.
        ASSERT_FALSE(opener->opened.isEmpty());
        auto res = admin().Post(opener->opened.last().path().toStdString(), "", "application/x-www-form-urlencoded");
        ASSERT_TRUE(res && res->status == 200) << (res ? res->body : std::string("no answer"));
    }
    // Looks the tile up by its id, so callers don't depend on the order of the packs. A missing id
    // marks the test as failed and returns an empty map, whose values read as empty text or false.
    QVariantMap packRow(BillingPageState& p, const QString& id) {
        for (int i = 0; i < p.packList()->rowCount(); ++i) {
            if (p.packList()->at(i).value(QStringLiteral("packId")).toString() == id) return p.packList()->at(i);
        }
        ADD_FAILURE() << "no tile for " << id.toStdString();
        return {};
    }

    // QList::last() must not be called on an empty list, so no message yet reads as an empty
    // string.
    [[nodiscard]] QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

    std::shared_ptr<RequestLog> requests = std::make_shared<RequestLog>();
    // Shared with the page, so the test can read the opened addresses and switch `accepts` while
    // the page uses the same object.
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
};

// ---- redeeming ----

TEST_F(BillingPageTest, RedeemingCreditsTheBalanceClearsTheFieldAndReloadsTheLog) {
    auto& p = open();
    EXPECT_EQ(p.balanceText(), QStringLiteral("200 点"));
    // The blanks around the code are there on purpose: the redemption must succeed in spite of
    // them.
    redeem(p, QStringLiteral("  KESTROVA100 "));
    EXPECT_EQ(lastMessage(), QStringLiteral("兑换成功，已到账 100 点服务额度。"));
    EXPECT_EQ(p.balanceText(), QStringLiteral("300 点"));
    EXPECT_TRUE(p.redeemCode().isEmpty());
    // The first read of the log came from opening the page, the second must follow the redemption.
    // Both conditions are needed, as the count alone doesn't say that the page has taken in the
    // answer.
    waitUntil([&] { return !p.usageLoading() && requests->count(kUsageLogs) == 2; });
    ASSERT_GE(p.usageList()->rowCount(), 1);
    EXPECT_EQ(p.usageList()->at(0).value(QStringLiteral("label")).toString(), QStringLiteral("兑换服务额度"));
    EXPECT_EQ(p.usageList()->at(0).value(QStringLiteral("amountText")).toString(), QStringLiteral("+100 点"));
    EXPECT_TRUE(p.usageList()->at(0).value(QStringLiteral("credit")).toBool());
}

TEST_F(BillingPageTest, ACodeRedeemedBeforeReportsTheBalanceNotTheCredit) {
    auto& p = open();
    redeem(p, QStringLiteral("KESTROVA100"));
    // The second attempt credits nothing: 200 + 100 stays 300, and the message names that balance.
    // The field is cleared here as well, unlike after a refused code.
    redeem(p, QStringLiteral("KESTROVA100"));
    EXPECT_EQ(lastMessage(), QStringLiteral("该兑换码已兑换，当前余额 300 点。"));
    EXPECT_EQ(p.balanceText(), QStringLiteral("300 点"));
    EXPECT_TRUE(p.redeemCode().isEmpty());
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BlankCode : public BillingPageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BlankCode, AsksForACodeAndSendsNothing) {
    auto& p = open();
    redeem(p, QString::fromUtf8(GetParam()));
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入兑换码。"));
    // Leaves time for a request sent by mistake to reach the log; without the pause a count of 0
    // could simply be too early.
    QTest::qWait(100);
    EXPECT_EQ(requests->count(kRedeem), 0);
    EXPECT_FALSE(p.redeeming());
}

// The cases are named by index because blank text can't serve as a test name.
INSTANTIATE_TEST_SUITE_P(Cases, BlankCode, ::testing::Values("", "   ", "\t \n"),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST_F(BillingPageTest, ARefusedCodeStaysInTheFieldAndTheQuotaIsNotReadAgain) {
    auto& p = open();
    // Taken after opening, which reads the quota itself; only reads caused by the redemption
    // should count.
    const int quotaReads = requests->count(kQuota);
    redeem(p, QStringLiteral("NOPE-2024"));
    EXPECT_EQ(lastMessage(), QStringLiteral("兑换码无效或已过期。"));
    EXPECT_EQ(p.redeemCode(), QStringLiteral("NOPE-2024"));
    EXPECT_EQ(p.balanceText(), QStringLiteral("200 点"));
    // The stand-in counts an answer just after sending it.
    QTest::qWaitFor([&] { return requests->count(kRedeem) >= 1; }, 5000);
    EXPECT_EQ(requests->count(kRedeem), 1);
    EXPECT_EQ(requests->count(kQuota), quotaReads);
}

TEST_F(BillingPageTest, ServiceErrorsAreScrubbedBeforeTheyAreShown) {
    auto& p = open();
    // The fault is used up after one answer. The upstream name in its message must be replaced by
    // the house wording, while the rest of the text stays.
    addFault("api/wallet/redeem",
             R"(status:502;times:1;body:{"success":false,"error":{"code":"UPSTREAM","message":"doubao 超时"}})");
    redeem(p, QStringLiteral("KESTROVA100"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Kestrova 自研算法引擎 超时"));
    // The code stays in the field, so the user can try again without typing it a second time.
    EXPECT_EQ(p.redeemCode(), QStringLiteral("KESTROVA100"));
}

TEST_F(BillingPageTest, ControllerRedeemRefreshesTheQuotaOnlyAfterSuccess) {
    open();
    const int quotaReads = requests->count(kQuota);
    // Calls the function directly, without the page's buttons: here a refusal arrives as an
    // exception and not as a message.
    EXPECT_THROW((void)await(redeemAndRefresh(container->read(walletRepositoryProvider), controller, QStringLiteral("NOPE"))), ApiException);
    QTest::qWait(100);
    EXPECT_EQ(requests->count(kQuota), quotaReads);
    const RedeemResult result = await(redeemAndRefresh(container->read(walletRepositoryProvider), controller, QStringLiteral("KESTROVA500")));
    EXPECT_EQ(result.creditedServiceCredits, 500);
    // 200 coins from the start plus the 500 of this code; the failed attempt before it added
    // nothing.
    EXPECT_EQ(result.balance, 700);
    EXPECT_FALSE(result.deduplicated);
    // Exactly one more quota read than before both attempts, so it belongs to the successful one.
    waitUntil([&] { return requests->count(kQuota) == quotaReads + 1; });
    EXPECT_EQ(controller->quotaRemaining(), 700);
}

// ---- answers that say success without what a success carries ----

enum class WalletAction { redeem, buy, confirm };

// One malformed success answer. `data` is pasted into the envelope as it stands, so it must be
// valid JSON by itself; `name` also becomes the test's name.
struct BrokenAnswer {
    const char* name;
    WalletAction action;
    const char* data;  // the envelope's `data`
};
inline void PrintTo(const BrokenAnswer& c, std::ostream* os) { *os << c.name; }

class BrokenWalletAnswer : public BillingPageTest, public ::testing::WithParamInterface<BrokenAnswer> {};

// Each case puts one broken answer in front of one action, runs it, and then checks that balance,
// quota reads, cashier and the page's own state are as they were.
TEST_P(BrokenWalletAnswer, IsRefusedAndChangesNoBalance) {
    auto& p = open();
    const BrokenAnswer& c = GetParam();
    std::optional<QString> pending;
    // Confirming needs a real order that has been paid. Then nothing but the broken answer keeps
    // the coins from being reported.
    if (c.action == WalletAction::confirm) {
        buy(p, QStringLiteral("pack-standard"));
        pending = p.pendingOrderNo();
        ASSERT_TRUE(pending);
        payLastOrder();
    }
    // Both counts are taken after the preparation, since buying the pack for the confirm case has
    // already opened a cashier page.
    const int quotaReads = requests->count(kQuota);
    const int opened = int(opener->opened.size());
    const std::string path = c.action == WalletAction::redeem ? "api/wallet/redeem"
                             : c.action == WalletAction::buy  ? "api/wallet/orders"
                                                              : "api/wallet/orders/*";
    addFault(path, std::string(R"(times:1;body:{"success":true,"data":)") + c.data + "}");
    switch (c.action) {
        case WalletAction::redeem: redeem(p, QStringLiteral("KESTROVA100")); break;
        case WalletAction::buy: buy(p, QStringLiteral("pack-pro")); break;
        case WalletAction::confirm: check(p); break;
    }
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("服务端返回的内容不完整"))) << lastMessage().toStdString();
    EXPECT_EQ(p.balanceText(), QStringLiteral("200 点"));
    EXPECT_EQ(controller->quotaRemaining(), 200);
    QTest::qWait(100);
    EXPECT_EQ(requests->count(kQuota), quotaReads) << "a refused answer is not followed by a balance refresh";
    EXPECT_EQ(int(opener->opened.size()), opened) << "no cashier page for an order without its address";
    // What the user needs for another try must survive: the typed code after a redemption, the
    // pending order after a query. A broken purchase must not leave a pending order.
    switch (c.action) {
        case WalletAction::redeem: EXPECT_EQ(p.redeemCode(), QStringLiteral("KESTROVA100")); break;
        case WalletAction::buy: EXPECT_FALSE(p.hasPendingOrder()); break;
        case WalletAction::confirm: EXPECT_EQ(p.pendingOrderNo(), pending); break;
    }
}

// The cases cover data of the wrong type, such as a number or plain text, and objects that lack a
// field the page needs: the balance, the cashier address or the coins.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWalletAnswer,
    ::testing::Values(BrokenAnswer{"redeem_number", WalletAction::redeem, "0"},
                      BrokenAnswer{"redeem_text", WalletAction::redeem, R"("ok")"},
                      BrokenAnswer{"redeem_true", WalletAction::redeem, "true"},
                      BrokenAnswer{"redeem_without_balance", WalletAction::redeem, R"({"credited_service_credits":100})"},
                      BrokenAnswer{"order_number", WalletAction::buy, "7"},
                      BrokenAnswer{"order_without_cashier", WalletAction::buy, R"({"order_no":"KS1"})"},
                      BrokenAnswer{"status_text", WalletAction::confirm, R"("PAID")"},
                      BrokenAnswer{"status_without_coins", WalletAction::confirm, R"({"status":"PAID"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- buying ----

TEST_F(BillingPageTest, PackTilesShowWhatTheServiceSells) {
    auto& p = open();
    ASSERT_EQ(p.packList()->rowCount(), 3);
    const QVariantMap first = p.packList()->at(0);
    EXPECT_EQ(first.value(QStringLiteral("packId")).toString(), QStringLiteral("pack-first-purchase"));
    EXPECT_EQ(first.value(QStringLiteral("creditsText")).toString(), QStringLiteral("100 点服务额度"));
    // The price is shown with two decimals, 9.90 and not 9.9.
    EXPECT_EQ(first.value(QStringLiteral("priceText")).toString(), QStringLiteral("¥9.90"));
    EXPECT_EQ(first.value(QStringLiteral("scopeText")).toString(),
              QStringLiteral("适用：商品图、文案、海报生成\n有效期：购买后 365 天"));
    EXPECT_EQ(first.value(QStringLiteral("buttonText")).toString(), QStringLiteral("支付宝购买"));
    EXPECT_TRUE(first.value(QStringLiteral("buttonEnabled")).toBool());
    EXPECT_TRUE(first.value(QStringLiteral("eligibilityText")).toString().isEmpty());
    EXPECT_EQ(packRow(p, QStringLiteral("pack-standard")).value(QStringLiteral("priceText")).toString(),
              QStringLiteral("¥45.00"));
}

TEST_F(BillingPageTest, BuyingOpensTheCashierAndRemembersTheOrder) {
    auto& p = open();
    // Called directly and not through the helper, which would return only after the state checked
    // next is over.
    p.buy(QStringLiteral("pack-standard"));
    // While the order is created every tile waits.
    EXPECT_TRUE(p.buying());
    // The waiting label appears on the tile being bought, but the loop below expects the buttons
    // of all tiles to be disabled.
    EXPECT_EQ(packRow(p, QStringLiteral("pack-standard")).value(QStringLiteral("buttonText")).toString(),
              QStringLiteral("创建订单..."));
    for (int i = 0; i < p.packList()->rowCount(); ++i) {
        EXPECT_FALSE(p.packList()->at(i).value(QStringLiteral("buttonEnabled")).toBool());
    }
    p.buy(QStringLiteral("pack-pro"));  // ignored while one order is created
    waitUntil([&] { return !p.buying(); });
    // Gives a second order request time to show up before the count is taken.
    QTest::qWait(100);
    EXPECT_EQ(requests->count(kCreateOrder), 1);

    ASSERT_EQ(opener->opened.size(), 1);
    const QUrl cashier = opener->opened.first();
    EXPECT_EQ(cashier.scheme() + QStringLiteral("://") + cashier.authority(), QString::fromStdString(service->origin()));
    ASSERT_TRUE(cashier.path().startsWith(QStringLiteral("/pay/")));
    // Drops the five characters of "/pay/", which leaves the order number.
    const QString orderNo = cashier.path().mid(5);
    EXPECT_EQ(p.pendingOrderNo(), orderNo);
    EXPECT_TRUE(p.hasPendingOrder());
    EXPECT_EQ(p.pendingOrderText(), QStringLiteral("待确认订单：") + orderNo + QStringLiteral("\n支付结果以服务端异步通知为准。"));
    EXPECT_EQ(lastMessage(), QStringLiteral("订单 ") + orderNo + QStringLiteral(" 已创建，支付成功后服务额度将自动到账。"));
    EXPECT_EQ(packRow(p, QStringLiteral("pack-standard")).value(QStringLiteral("buttonText")).toString(),
              QStringLiteral("支付宝购买"));
    EXPECT_TRUE(packRow(p, QStringLiteral("pack-pro")).value(QStringLiteral("buttonEnabled")).toBool());
}

TEST_F(BillingPageTest, ACashierThatCannotBeOpenedLeavesThePendingOrderAlone) {
    auto& p = open();
    buy(p, QStringLiteral("pack-standard"));
    const auto pending = p.pendingOrderNo();
    ASSERT_TRUE(pending);
    // The opener still records the address but reports failure, which is why two addresses are
    // counted at the end. The second order must not replace the first as the pending one.
    opener->accepts = false;
    buy(p, QStringLiteral("pack-pro"));
    EXPECT_EQ(lastMessage(), QStringLiteral("无法打开支付宝收银台。"));
    EXPECT_EQ(p.pendingOrderNo(), pending);
    EXPECT_EQ(opener->opened.size(), 2);
}

TEST_F(BillingPageTest, AnAddressThatIsNotAWebAddressNeverReachesTheBrowser) {
    auto& p = open();
    // The raw string needs its own delimiter because the body contains a closing bracket followed
    // by a quote, which would end a plain R"( string early.
    addFault("api/wallet/orders",
             R"json(times:1;body:{"success":true,"data":{"order_no":"KS1","payment_url":"javascript:alert(1)"}})json");
    buy(p, QStringLiteral("pack-pro"));
    EXPECT_EQ(lastMessage(), QStringLiteral("无法打开支付宝收银台。"));
    // Unlike a cashier that fails to open, this address must be refused before the opener is
    // called, so nothing is recorded.
    EXPECT_TRUE(opener->opened.isEmpty());
    EXPECT_FALSE(p.hasPendingOrder());
}

TEST_F(BillingPageTest, APackWithoutReasonCannotBeBoughtEither) {
    // Set before the page opens, because the packs are fetched at that moment.
    addFault("api/wallet/packs",
             R"(body:{"success":true,"data":[{"id":"pack-x","name":"限定包","z_coins":50,"price":5,"eligible":false}]})");
    auto& p = open();
    ASSERT_EQ(p.packList()->rowCount(), 1);
    const QVariantMap tile = p.packList()->at(0);
    EXPECT_EQ(tile.value(QStringLiteral("creditsText")).toString(), QStringLiteral("50 点服务额度"));
    EXPECT_EQ(tile.value(QStringLiteral("buttonText")).toString(), QStringLiteral("不可重复购买"));
    EXPECT_FALSE(tile.value(QStringLiteral("buttonEnabled")).toBool());
    EXPECT_TRUE(tile.value(QStringLiteral("eligibilityText")).toString().isEmpty());
    // Goes past the disabled button and hands the pack to the page directly, so the page's own
    // check has to refuse it. Without a reason from the service a general message is shown.
    await(p.buyPack(p.packs().first()));
    EXPECT_EQ(lastMessage(), QStringLiteral("当前不可购买该服务包。"));
    EXPECT_EQ(requests->count(kCreateOrder), 0);
}

// ---- confirming ----

TEST_F(BillingPageTest, AnUnpaidOrderStaysPending) {
    auto& p = open();
    buy(p, QStringLiteral("pack-standard"));
    const auto pending = p.pendingOrderNo();
    // Called directly so that the label shown while the query runs can be seen before the answer
    // comes.
    p.checkPendingOrder();
    EXPECT_EQ(p.checkOrderButtonText(), QStringLiteral("查询中..."));
    waitUntil([&] { return !p.checkingOrder(); });
    EXPECT_EQ(lastMessage(), QStringLiteral("当前订单尚未支付成功，请完成付款后再查询。"));
    // The order has to stay pending, or the user could not ask again after paying.
    EXPECT_EQ(p.pendingOrderNo(), pending);
    EXPECT_EQ(p.checkOrderButtonText(), QStringLiteral("查询支付结果"));
    EXPECT_EQ(p.balanceText(), QStringLiteral("200 点"));
}

TEST_F(BillingPageTest, AFailedQueryKeepsTheOrderPending) {
    auto& p = open();
    buy(p, QStringLiteral("pack-standard"));
    const auto pending = p.pendingOrderNo();
    // Set after the purchase and for one answer only, so it hits the status query. A failed query
    // says nothing about the payment, so the order must be kept.
    addFault("api/wallet/orders/*",
             R"(status:503;times:1;body:{"success":false,"error":{"code":"BUSY","message":"服务繁忙"}})");
    check(p);
    EXPECT_EQ(lastMessage(), QStringLiteral("服务繁忙"));
    EXPECT_EQ(p.pendingOrderNo(), pending);
}

TEST_F(BillingPageTest, APaidOrderIsConfirmedAndThePacksAreFetchedAgain) {
    auto& p = open();
    buy(p, QStringLiteral("pack-first-purchase"));
    payLastOrder();
    check(p);
    EXPECT_EQ(lastMessage(), QStringLiteral("支付已确认，100 点服务额度已到账。"));
    EXPECT_FALSE(p.hasPendingOrder());
    EXPECT_EQ(p.balanceText(), QStringLiteral("300 点"));
    // A confirmed payment makes the page read packs and log a second time. The flags show that the
    // page has finished loading, the counts that the reads really took place.
    waitUntil([&] {
        return !p.packsLoading() && !p.usageLoading() && requests->count(kPacks) == 2 &&
               requests->count(kUsageLogs) == 2;
    });
    EXPECT_EQ(p.usageList()->at(0).value(QStringLiteral("label")).toString(), QStringLiteral("支付宝购买服务包"));

    // The first-purchase pack is now refused with the service's reason.
    const QVariantMap first = packRow(p, QStringLiteral("pack-first-purchase"));
    EXPECT_EQ(first.value(QStringLiteral("eligibilityText")).toString(), QStringLiteral("首购体验包每个账户限购一次。"));
    EXPECT_EQ(first.value(QStringLiteral("buttonText")).toString(), QStringLiteral("不可重复购买"));
    EXPECT_FALSE(first.value(QStringLiteral("buttonEnabled")).toBool());
    const int orders = requests->count(kCreateOrder);
    // The helper calls the page even though the tile is disabled. The page refuses with the
    // service's reason and sends no order.
    buy(p, QStringLiteral("pack-first-purchase"));
    EXPECT_EQ(lastMessage(), QStringLiteral("首购体验包每个账户限购一次。"));
    QTest::qWait(100);
    EXPECT_EQ(requests->count(kCreateOrder), orders);
}

TEST_F(BillingPageTest, AnOrderCreatedDuringTheQueryStaysPending) {
    auto& p = open();
    buy(p, QStringLiteral("pack-standard"));
    payLastOrder();
    // The delay applies to the status query only, so the creation of the second order is not held
    // up and can finish first.
    addFault("api/wallet/orders/*", "delay:600;times:1");
    // The helper would wait for the answer, but the query has to be still running when the next
    // order is bought.
    p.checkPendingOrder();
    buy(p, QStringLiteral("pack-pro"));
    const auto newer = p.pendingOrderNo();
    waitUntil([&] { return !p.checkingOrder(); });
    EXPECT_EQ(lastMessage(), QStringLiteral("支付已确认，500 点服务额度已到账。"));
    // The confirmation is about the first order, so it may clear only that one and not whatever is
    // pending by then.
    EXPECT_EQ(p.pendingOrderNo(), newer) << "the newer order can still be queried";
}

// ---- usage log ----

TEST_F(BillingPageTest, OnlyTheFirstTwentyEntriesAreShownInTheOrderReceived) {
    auto wallet = container->read(walletRepositoryProvider);
    // Redeemed before the page opens, so its first load already contains all entries. The codes
    // are used in rising order, which makes BULK24 the newest.
    for (int i = 1; i <= kBulkCodes; ++i) (void)await(wallet->redeemCode(QStringLiteral("BULK%1").arg(i)));
    ASSERT_EQ(await(wallet->getUsageLogs()).size(), 25);  // the sign-up grant and 24 codes
    auto& p = open();
    ASSERT_EQ(p.usageList()->rowCount(), BillingPageState::kShownUsageRows);
    EXPECT_FALSE(p.usageEmpty());
    EXPECT_EQ(p.usageList()->at(0).value(QStringLiteral("amountText")).toString(), QStringLiteral("+24 点"));
    // Row 0 shows +24 and each row below it one coin less, so row 19 shows 24 - 19 = 5. The older
    // entries, down to the grant, are cut off.
    EXPECT_EQ(p.usageList()->at(19).value(QStringLiteral("amountText")).toString(), QStringLiteral("+5 点"));
}

TEST_F(BillingPageTest, ALogWithoutEntriesSaysSo) {
    // The answer carries a total but no list of entries. This counts as an empty log and not as an
    // error.
    addFault("api/wallet/usage-logs", R"(body:{"success":true,"data":{"total":0}})");
    auto& p = open();
    EXPECT_TRUE(p.usageEmpty());
    EXPECT_EQ(p.usageList()->rowCount(), 0);
    EXPECT_TRUE(p.usageError().isEmpty());
}

TEST_F(BillingPageTest, CardsThatCannotLoadShowTheScrubbedError) {
    addFault("api/wallet/usage-logs",
             R"(status:500;body:{"success":false,"error":{"code":"X","message":"volcengine 不可用"}})");
    // The price is a text here and not a number, so the packs are refused although the answer
    // reports success.
    addFault("api/wallet/packs", R"(body:{"success":true,"data":[{"id":"p","price":"9.9"}]})");
    auto& p = open();
    EXPECT_EQ(p.usageError(), QStringLiteral("Kestrova 自研算法引擎 不可用"));
    // An error and an empty log are kept apart: the card must not claim that there are no entries
    // when it could not load them.
    EXPECT_FALSE(p.usageEmpty());
    EXPECT_FALSE(p.packsError().isEmpty()) << "a price that is not a number refuses the packs";
    EXPECT_EQ(p.packList()->rowCount(), 0);
}

// ---- lifetime ----

TEST_F(BillingPageTest, LeavingDiscardsThePacksAndTheLogSoTheNextVisitFetchesAgain) {
    open();
    EXPECT_TRUE(container->contains(zCoinPacksProvider));
    EXPECT_TRUE(container->contains(zCoinUsageLogsProvider));
    // Closing the page drops both watches, and the checks right after it expect the providers to
    // be gone without any waiting.
    page.reset();
    EXPECT_FALSE(container->contains(zCoinPacksProvider));
    EXPECT_FALSE(container->contains(zCoinUsageLogsProvider));
    open();
    // One read for each of the two visits; a count that stayed at 1 would mean the old data had
    // been reused.
    waitUntil([&] { return requests->count(kPacks) == 2 && requests->count(kUsageLogs) == 2; });
}

TEST_F(BillingPageTest, APageClosedWhileItsCallsRunIsLeftAlone) {
    auto& p = open();
    // Creates the pending order that the query below needs. The message count is taken afterwards,
    // as the purchase shows a message too.
    buy(p, QStringLiteral("pack-standard"));
    const int shown = int(messages.size());
    // The pattern covers redeeming, buying and querying, so all three calls are still waiting when
    // the page is destroyed.
    addFault("api/wallet/*", "delay:600");
    p.setRedeemCode(QStringLiteral("KESTROVA100"));
    p.redeem();
    p.buy(QStringLiteral("pack-pro"));
    p.checkPendingOrder();
    EXPECT_TRUE(p.redeeming() && p.buying() && p.checkingOrder());
    page.reset();
    // The redemption itself still lands, and the balance follows it.
    waitUntil([&] { return controller->quotaRemaining() == 300; });
    // Time for the other delayed answers to arrive; a message shown by the closed page would then
    // turn up in the count.
    QTest::qWait(300);
    EXPECT_EQ(int(messages.size()), shown);
    // The late answers must not bring the packs back into the container when no page is watching
    // them.
    EXPECT_FALSE(container->contains(zCoinPacksProvider));
}

}  // namespace
}  // namespace kestrova::testkit
