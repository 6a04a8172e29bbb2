// Wallet: packs, orders and the payment page, redeem codes, usage log.

#include "service_fixture.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kFirstPack = "pack-first-purchase";

class WalletTest : public ServiceFixture {
protected:
    // The token comes after the base SetUp, which the sign-in needs. Its account starts with the
    // signup grant of 200 credits, and the balances expected below build on that.
    void SetUp() override {
        ServiceFixture::SetUp();
        token = studioToken();
    }

    Reply createOrder(const std::string& packId) {
        return post(api(wire::kWalletOrdersPath), {{"pack_id", packId}}, token);
    }
    // An empty `as` means the fixture's own account: a default argument cannot name the member
    // `token`, so the empty string stands in for it.
    Reply orderStatus(const std::string& orderNo, const std::string& as = {}) {
        return get(api(wire::kWalletOrdersPath) + std::string("/") + orderNo, as.empty() ? token : as);
    }
    // What the payment page's button does.
    Reply confirmPayment(const std::string& orderNo) {
        // The order number in the path is all that names the order; the form body is empty and no
        // token is passed.
        return toReply(client->Post(("/pay/" + orderNo).c_str(), "", "application/x-www-form-urlencoded"));
    }
    Reply redeem(const std::string& code, const std::string& as = {}) {
        return post(api(wire::kRedeemPath), {{"redeem_code", code}}, as.empty() ? token : as);
    }
    Json usageLog() {
        const Reply reply = get(api(wire::kUsageLogsPath), token);
        // EXPECT and not ASSERT, because ASSERT macros return without a value and so work only in
        // void functions.
        EXPECT_EQ(reply.status, 200) << reply.raw;
        return reply.body["data"]["items"];
    }
    // Fetches the list anew on each call, so the eligibility it returns is current. An unknown id
    // gives JSON null, which callers test with is_null.
    Json pack(const std::string& id) {
        const Reply packs = get(api(wire::kWalletPacksPath), token);
        for (const Json& p : packs.body["data"]) {
            if (p["id"] == id) return p;
        }
        return nullptr;
    }

    std::string token;
};

TEST_F(WalletTest, PacksCarryEveryKeyTheClientReads) {
    const Reply reply = get(api(wire::kWalletPacksPath), token);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const Json& packs = reply.body["data"];
    ASSERT_TRUE(packs.is_array());
    // Also keeps the loop below from passing on an empty list.
    ASSERT_GE(packs.size(), 3u);
    for (const Json& p : packs) {
        EXPECT_TRUE(p["id"].is_string());
        EXPECT_TRUE(p["name"].is_string());
        // Credits must be whole numbers, while the price may have a fraction.
        EXPECT_TRUE(p["service_credits"].is_number_integer());
        EXPECT_TRUE(p["price"].is_number());
        EXPECT_TRUE(p["description"].is_string());
        EXPECT_TRUE(p["product_scope"].is_string());
        EXPECT_TRUE(p["valid_days"].is_number_integer());
        EXPECT_TRUE(p["terms"].is_string());
        EXPECT_EQ(p["eligible"], true) << "a new account may buy every pack";
    }
    EXPECT_FALSE(pack(kFirstPack).is_null());
}

// Follows one order from PENDING through the page to PAID, then reads the balance and the log to
// see what the payment did.
TEST_F(WalletTest, PaymentPageConfirmationCreditsOnce) {
    const Reply order = createOrder("pack-standard");
    ASSERT_EQ(order.status, 200) << order.raw;
    const std::string orderNo = order.body["data"]["order_no"];
    const std::string paymentUrl = order.body["data"]["payment_url"];
    EXPECT_EQ(paymentUrl, service->origin() + "/pay/" + orderNo);
    EXPECT_TRUE(isIsoDateTime(order.body["data"]["expires_at"]));
    EXPECT_EQ(orderStatus(orderNo).body["data"]["status"], "PENDING");

    const Reply page = toReply(client->Get(("/pay/" + orderNo).c_str()));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
    EXPECT_NE(page.raw.find(orderNo), std::string::npos);
    EXPECT_NE(page.raw.find("<form method=\"post\""), std::string::npos);

    EXPECT_EQ(confirmPayment(orderNo).status, 200);
    // The repeated confirmation also answers 200, as after a double click, but must not credit
    // again: the balance below is 200 + 500 = 700, where a second credit would make it 1200.
    EXPECT_EQ(confirmPayment(orderNo).status, 200);

    const Json status = orderStatus(orderNo).body["data"];
    EXPECT_EQ(status["status"], "PAID");
    EXPECT_EQ(status["service_credits"], 500);
    EXPECT_TRUE(isIsoDateTime(status["paid_at"]));
    EXPECT_EQ(balance(token), 700);

    const Json log = usageLog();
    ASSERT_EQ(log.size(), 2u) << "signup grant and one purchase: " << log.dump();
    EXPECT_EQ(log[0]["action"], "alipay_service_credit_purchase");
    // The amount is what was used, so a credit is negative: 200 before less 700 after is -500.
    EXPECT_EQ(log[0]["amount"], -500);
    EXPECT_EQ(log[0]["before_remaining"], 200);
    EXPECT_EQ(log[0]["after_remaining"], 700);
    EXPECT_EQ(log[0]["resource_id"], orderNo);
}

TEST_F(WalletTest, FirstPurchasePackCanBePaidOnlyOnce) {
    const std::string first = createOrder(kFirstPack).body["data"]["order_no"];
    // Both orders are made before either is paid, because once the pack is bought a new order for
    // it is refused with 409.
    const std::string second = createOrder(kFirstPack).body["data"]["order_no"];
    ASSERT_EQ(confirmPayment(first).status, 200);

    const Json afterPurchase = pack(kFirstPack);
    EXPECT_EQ(afterPurchase["eligible"], false);
    EXPECT_TRUE(afterPurchase["eligibility_message"].is_string());

    const Reply again = createOrder(kFirstPack);
    EXPECT_EQ(again.status, 409);
    EXPECT_TRUE(isEnvelopeError(again));

    EXPECT_EQ(confirmPayment(second).status, 409)
        << "an order made before the first payment is closed instead";
    EXPECT_EQ(orderStatus(second).body["data"]["status"], "CLOSED");
    // The signup grant of 200 and one pack of 100; the closed order added nothing.
    EXPECT_EQ(balance(token), 300);
}

TEST_F(WalletTest, ExpiredOrderCannotBePaid) {
    const std::string orderNo = createOrder("pack-pro").body["data"]["order_no"];
    advance(31min);
    // An expired order can still be read; only paying it is refused, and the balance stays at the
    // grant.
    EXPECT_EQ(orderStatus(orderNo).body["data"]["status"], "EXPIRED");
    EXPECT_EQ(confirmPayment(orderNo).status, 409);
    EXPECT_EQ(balance(token), 200);
}

TEST_F(WalletTest, OrdersRefuseUnknownPacksAndForeignOrders) {
    const Reply unknownPack = createOrder("pack-none");
    EXPECT_EQ(unknownPack.status, 404);
    EXPECT_TRUE(isEnvelopeError(unknownPack));

    // A body without pack_id is malformed and gets 400, while a well-formed but unknown pack gets
    // 404.
    const Reply missing = post(api(wire::kWalletOrdersPath), Json::object(), token);
    EXPECT_EQ(missing.status, 400);
    EXPECT_TRUE(isEnvelopeError(missing));

    const std::string orderNo = createOrder("pack-pro").body["data"]["order_no"];
    // Another account gets the same 404 as for an order number that does not exist, so the answer
    // does not tell that the order is there.
    const Reply foreign = orderStatus(orderNo, studioToken("13900000000"));
    EXPECT_EQ(foreign.status, 404);
    EXPECT_TRUE(isEnvelopeError(foreign));
    EXPECT_EQ(orderStatus("KS000").status, 404);
}

TEST_F(WalletTest, PaymentPageEscapesWhatItShows) {
    // The path decodes to an img tag with an onerror handler, used as the order number. The page
    // must leave out the raw tag and show the escaped one; the second check proves that the text
    // is really echoed and not just dropped.
    const Reply page = toReply(client->Get("/pay/%3Cimg%20src%3Dx%20onerror%3D%22alert(1)%22%3E"));
    EXPECT_EQ(page.status, 404);
    EXPECT_EQ(page.raw.find("<img"), std::string::npos) << page.raw;
    EXPECT_NE(page.raw.find("&lt;img src=x onerror=&quot;alert(1)&quot;&gt;"), std::string::npos) << page.raw;
}

TEST_F(WalletTest, RedeemCreditsOncePerAccount) {
    const Reply first = redeem("KESTROVA100");
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(first.body["data"]["credited_service_credits"], 100);
    EXPECT_EQ(first.body["data"]["balance"], 300);
    EXPECT_EQ(first.body["data"]["deduplicated"], false);

    // Lower case and outer spaces still mean the same code. Using it again is no error: the answer
    // is 200 with deduplicated set and the balance still at 200 + 100 = 300.
    const Reply second = redeem(" kestrova100 ");
    ASSERT_EQ(second.status, 200) << second.raw;
    EXPECT_EQ(second.body["data"]["deduplicated"], true);
    EXPECT_EQ(second.body["data"]["balance"], 300);
    EXPECT_EQ(balance(token), 300);

    const std::string other = studioToken("13900000000");
    // This account has its own grant of 200, so its first use also ends at 300.
    EXPECT_EQ(redeem("KESTROVA100", other).body["data"]["balance"], 300)
        << "each account may use the code once";

    const Reply unknown = redeem("NOPE");
    EXPECT_EQ(unknown.status, 400);
    EXPECT_TRUE(isEnvelopeError(unknown));
    EXPECT_EQ(balance(token), 300);
}

TEST_F(WalletTest, UsageLogListsEveryMovementNewestFirst) {
    ASSERT_EQ(redeem("KESTROVA500").status, 200);
    const Json log = usageLog();
    ASSERT_EQ(log.size(), 2u) << log.dump();

    EXPECT_EQ(log[0]["action"], "redeem_service_credit");
    EXPECT_EQ(log[0]["amount"], -500);
    EXPECT_EQ(log[0]["before_remaining"], 200);
    EXPECT_EQ(log[0]["after_remaining"], 700);

    // The older entry is the signup grant: 0 before less 200 after is -200. Its 200 after is the
    // 200 before of the entry above it, so the movements join without a gap.
    EXPECT_EQ(log[1]["amount"], -200);
    EXPECT_EQ(log[1]["before_remaining"], 0);
    EXPECT_EQ(log[1]["after_remaining"], 200);

    for (const Json& entry : log) {
        for (const char* key : {"id", "quota_type", "action", "resource_type", "resource_id"}) {
            EXPECT_TRUE(entry[key].is_string()) << key;
        }
        EXPECT_TRUE(isIsoDateTime(entry["created_at"]));
    }
}

}  // namespace
}  // namespace kestrova::local::testing
