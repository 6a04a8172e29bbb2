// Wallet records as the service sends them, and what the billing page makes of them.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "features/billing/domain/wallet_records.h"

using namespace kestrova;

namespace {

// Names each case after its name field, for any parameter struct that has one. GoogleTest needs
// these names to be unique within a suite, so keep them so, and build them from letters, digits
// and underscores only.
auto byName = [](const auto& info) { return std::string(info.param.name); };

// ---- packs ----

struct PackCase {
    const char* name;
    const char* json;
    std::int64_t credits;
    const char* priceText;
    bool eligible;
    // nullopt means the pack must carry no message at all, which is not the same as an empty one.
    std::optional<QString> message;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes instead of its name.
inline void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class PackReading : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackReading, KeysFallbacksAndDefaults) {
    const auto& c = GetParam();
    const ZCoinPack pack = ZCoinPack::fromJson(Json::parse(c.json));
    EXPECT_EQ(pack.serviceCredits, c.credits);
    // The price is compared as formatted text, so a floating-point value such as 9.9 needs no
    // exact equality: it has to come out as 9.90.
    EXPECT_EQ(zCoinPriceText(pack.price), QString::fromUtf8(c.priceText));
    EXPECT_EQ(pack.eligible, c.eligible);
    EXPECT_EQ(pack.eligibilityMessage, c.message);
}

// Credits come from service_credits first and z_coins second, and null counts as missing: 500
// beside 300 gives 500, while null beside 300 gives 300. A pack is eligible unless the key says
// false, so both a missing and a null key leave it buyable.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackReading,
    ::testing::Values(
        PackCase{"empty_object_gives_defaults", "{}", 0, "0.00", true, std::nullopt},
        PackCase{"older_z_coins_key", R"({"z_coins":300,"price":30})", 300, "30.00", true, std::nullopt},
        PackCase{"service_credits_wins_over_z_coins", R"({"service_credits":500,"z_coins":300})", 500, "0.00", true,
                 std::nullopt},
        PackCase{"null_service_credits_falls_back", R"({"service_credits":null,"z_coins":300})", 300, "0.00", true,
                 std::nullopt},
        PackCase{"decimal_price_keeps_two_places", R"({"price":9.9})", 0, "9.90", true, std::nullopt},
        PackCase{"integer_price_gets_two_places", R"({"price":30})", 0, "30.00", true, std::nullopt},
        PackCase{"null_eligible_is_buyable", R"({"eligible":null})", 0, "0.00", true, std::nullopt},
        PackCase{"not_eligible_with_reason", R"({"eligible":false,"eligibility_message":"每个账户限购一次。"})", 0,
                 "0.00", false, QStringLiteral("每个账户限购一次。")}),
    byName);

TEST(ZCoinPack, KeepsEveryShownField) {
    const ZCoinPack pack = ZCoinPack::fromJson(Json::parse(
        R"({"id":"pack-pro","name":"专业服务包","service_credits":1200,"price":99,"description":"批量上新",
            "product_scope":"商品图、文案","valid_days":365,"terms":"不支持退款。","eligible":true})"));
    EXPECT_EQ(pack.id, QStringLiteral("pack-pro"));
    EXPECT_EQ(pack.name, QStringLiteral("专业服务包"));
    EXPECT_EQ(pack.description, QStringLiteral("批量上新"));
    EXPECT_EQ(pack.productScope, QStringLiteral("商品图、文案"));
    EXPECT_EQ(pack.validDays, 365);
    EXPECT_EQ(pack.terms, QStringLiteral("不支持退款。"));
}

TEST(ZCoinPacks, TheAnswerMustBeAListReadInOrder) {
    // The ids arrive as b then a, so a reader that sorted the packs would fail here.
    const auto packs = zCoinPacksFrom(Json::parse(R"([{"id":"b"},{"id":"a"}])"));
    ASSERT_EQ(packs.size(), 2);
    EXPECT_EQ(packs.at(0).id, QStringLiteral("b"));
    EXPECT_EQ(packs.at(1).id, QStringLiteral("a"));
    // An object wrapping the list is refused here, whereas usageLogFrom unwraps the same items
    // key.
    EXPECT_THROW((void)zCoinPacksFrom(Json::parse(R"({"items":[]})")), DecodingError);
    // One bad record refuses the whole list: the first pack is fine, but the text price in the
    // second still makes the call throw.
    EXPECT_THROW((void)zCoinPacksFrom(Json::parse(R"([{"id":"a"},{"price":"9.9"}])")), DecodingError);
    EXPECT_THROW((void)zCoinPacksFrom(Json::parse(R"(["pack"])")), DecodingError);
}

// ---- a wrong type under any known key refuses the whole record ----

enum class Record { pack, order, orderStatus, redeem, usage };

// Shared by WrongType and RequiredKeyMissing. There is no expected value because every row of both
// suites has to throw.
struct TypeCase {
    const char* name;
    Record record;
    const char* json;
};
inline void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

// Turns the tag into the matching fromJson call, so that one table can cover five record types.
// The record itself is dropped, as only the exception matters. A new Record value needs its own
// case here: without one the function returns quietly, and both suites report that as a failure.
void readAs(Record record, const Json& json) {
    switch (record) {
        case Record::pack: (void)ZCoinPack::fromJson(json); return;
        case Record::order: (void)ZCoinOrder::fromJson(json); return;
        case Record::orderStatus: (void)ZCoinOrderStatus::fromJson(json); return;
        case Record::redeem: (void)RedeemResult::fromJson(json); return;
        case Record::usage: (void)UsageLogEntry::fromJson(json); return;
    }
}

class WrongType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(WrongType, FailsTheWholeReading) {
    // Parsing happens inside the checked statement too, and an exception of any type other than
    // DecodingError fails the case, so the JSON in the table has to be well formed.
    EXPECT_THROW(readAs(GetParam().record, Json::parse(GetParam().json)), DecodingError);
}

// A missing required key throws DecodingError as well, so the order, status and redemption rows
// written as objects carry all their required keys; otherwise a row could pass for the wrong
// reason. Two rows are easy to misread: z_coins is type-checked even when service_credits already
// supplies 500, and a balance of 300.0 is refused although its value is whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongType,
    ::testing::Values(
        TypeCase{"pack_id_number", Record::pack, R"({"id":7})"},
        TypeCase{"pack_price_text", Record::pack, R"({"price":"9.90"})"},
        TypeCase{"pack_credits_text", Record::pack, R"({"service_credits":"500"})"},
        TypeCase{"pack_credits_decimal", Record::pack, R"({"service_credits":500.5})"},
        TypeCase{"pack_unused_fallback_key_of_wrong_type", Record::pack, R"({"service_credits":500,"z_coins":"300"})"},
        TypeCase{"pack_eligible_text", Record::pack, R"({"eligible":"false"})"},
        TypeCase{"pack_valid_days_text", Record::pack, R"({"valid_days":"365"})"},
        TypeCase{"pack_message_number", Record::pack, R"({"eligible":false,"eligibility_message":1})"},
        TypeCase{"pack_not_an_object", Record::pack, R"(["pack"])"},
        TypeCase{"order_number_number", Record::order, R"({"order_no":20260101,"payment_url":"https://pay.example/1"})"},
        TypeCase{"order_payment_url_object", Record::order, R"({"order_no":"KS1","payment_url":{"href":"x"}})"},
        TypeCase{"order_expires_at_number", Record::order, R"({"order_no":"KS1","payment_url":"https://pay.example/1","expires_at":1767225600})"},
        TypeCase{"order_not_an_object", Record::order, R"("KS1")"},
        TypeCase{"status_status_number", Record::orderStatus, R"({"status":1,"service_credits":100})"},
        TypeCase{"status_amount_text", Record::orderStatus, R"({"status":"PAID","service_credits":100,"amount":"9.90"})"},
        TypeCase{"status_paid_at_number", Record::orderStatus, R"({"status":"PAID","service_credits":100,"paid_at":1})"},
        TypeCase{"status_order_no_number", Record::orderStatus, R"({"status":"PAID","service_credits":100,"order_no":1})"},
        TypeCase{"status_z_coins_text", Record::orderStatus, R"({"status":"PAID","service_credits":100,"z_coins":"100"})"},
        TypeCase{"redeem_balance_decimal", Record::redeem, R"({"credited_service_credits":100,"balance":300.0})"},
        TypeCase{"redeem_deduplicated_text", Record::redeem, R"({"credited_service_credits":0,"balance":300,"deduplicated":"true"})"},
        TypeCase{"redeem_credited_z_coins_text", Record::redeem, R"({"credited_service_credits":100,"credited_z_coins":"100","balance":300})"},
        TypeCase{"usage_amount_text", Record::usage, R"({"amount":"9"})"},
        TypeCase{"usage_action_number", Record::usage, R"({"action":3})"},
        TypeCase{"usage_before_text", Record::usage, R"({"before_remaining":"200"})"},
        TypeCase{"usage_id_number", Record::usage, R"({"id":12})"},
        TypeCase{"usage_resource_id_number", Record::usage, R"({"resource_id":12})"},
        TypeCase{"usage_created_at_number", Record::usage, R"({"created_at":0})"},
        TypeCase{"usage_quota_type_list", Record::usage, R"({"quota_type":["Z_COIN"]})"}),
    byName);

TEST(WalletRecords, MissingAndNullKeysTakeTheirDefaults) {
    // payment_url has to be present but may be empty: the empty text is accepted here, while null
    // is refused in RequiredKeyMissing. expires_at is optional, so null does no harm.
    const auto order = ZCoinOrder::fromJson(Json::parse(R"({"order_no":"KS1","payment_url":"","expires_at":null})"));
    EXPECT_EQ(order.orderNo, QStringLiteral("KS1"));
    EXPECT_TRUE(order.paymentUrl.isEmpty());
    // The credited amount is taken from credited_z_coins because credited_service_credits is
    // absent. Only a missing or null first key opens that fallback.
    const auto redeemed = RedeemResult::fromJson(Json::parse(R"({"credited_z_coins":100,"balance":300})"));
    EXPECT_EQ(redeemed.creditedServiceCredits, 100);
    EXPECT_EQ(redeemed.balance, 300);
    EXPECT_FALSE(redeemed.deduplicated);
    const auto both =
        RedeemResult::fromJson(Json::parse(R"({"credited_service_credits":0,"credited_z_coins":100,"balance":0})"));
    EXPECT_EQ(both.creditedServiceCredits, 0) << "the first key wins even when it is 0";
    // A usage entry has no required key, so even an empty object reads as an entry with amount 0
    // and an empty action.
    const auto entry = UsageLogEntry::fromJson(Json::object());
    EXPECT_EQ(entry.amount, 0);
    EXPECT_TRUE(entry.action.isEmpty());
}

// ---- what an order, a payment or a redemption cannot do without ----

// A scalar `data` reaches the readers as {"value": …}: it must not read as an order numbered "",
// a payment of 0 coins or a redemption of 0 coins.
class RequiredKeyMissing : public ::testing::TestWithParam<TypeCase> {};

TEST_P(RequiredKeyMissing, RefusesTheAnswerNamingTheKey) {
    try {
        readAs(GetParam().record, Json::parse(GetParam().json));
        // FAIL records the failure and returns from the test instead of throwing, so the handler
        // below does not swallow it.
        FAIL() << "read as a success";
    } catch (const DecodingError& error) {
        // A wrong type raises the same exception class, so the message is checked too. Rewording
        // that part of the message breaks every case of this suite.
        EXPECT_TRUE(error.message().contains(QStringLiteral("不完整"))) << error.message().toStdString();
    }
}

// A redemption needs a balance and at least one of its two credited keys. Null counts as missing,
// so two null keys are refused just like two absent ones, and sending deduplicated does not make
// up for them.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredKeyMissing,
    ::testing::Values(
        TypeCase{"order_scalar_data", Record::order, R"({"value":5})"},
        TypeCase{"order_without_number", Record::order, R"({"payment_url":"https://pay.example/1"})"},
        TypeCase{"order_null_cashier", Record::order, R"({"order_no":"KS1","payment_url":null})"},
        TypeCase{"status_scalar_data", Record::orderStatus, R"({"value":"PAID"})"},
        TypeCase{"status_without_status", Record::orderStatus, R"({"service_credits":100})"},
        TypeCase{"status_without_coins", Record::orderStatus, R"({"status":"PAID"})"},
        TypeCase{"redeem_scalar_data", Record::redeem, R"({"value":true})"},
        TypeCase{"redeem_empty", Record::redeem, R"({})"},
        TypeCase{"redeem_without_balance", Record::redeem, R"({"credited_service_credits":100})"},
        TypeCase{"redeem_without_coins", Record::redeem, R"({"balance":300,"deduplicated":false})"},
        TypeCase{"redeem_null_coins", Record::redeem,
                 R"({"credited_service_credits":null,"credited_z_coins":null,"balance":300})"}),
    byName);

// ---- order status ----

struct PaidCase {
    const char* name;
    const char* status;
    bool paid;
};
inline void PrintTo(const PaidCase& c, std::ostream* os) { *os << c.name; }

class OrderPaid : public ::testing::TestWithParam<PaidCase> {};

TEST_P(OrderPaid, OnlyExactlyPaidCounts) {
    // A braced list of pairs that each start with a string becomes a JSON object. service_credits
    // is included because a status without it would be refused before isPaid could be asked.
    const Json json{{"status", GetParam().status}, {"service_credits", 100}};
    const auto status = ZCoinOrderStatus::fromJson(json);
    EXPECT_EQ(status.isPaid(), GetParam().paid);
    EXPECT_EQ(status.serviceCredits, 100);
}

// Every row has to read without an exception, even the empty status, because the key is present.
// Only the paid flag differs: the comparison is exact, so lower case or a trailing space means not
// paid.
INSTANTIATE_TEST_SUITE_P(Cases, OrderPaid,
                         ::testing::Values(PaidCase{"upper", "PAID", true}, PaidCase{"lower", "paid", false},
                                           PaidCase{"mixed", "Paid", false}, PaidCase{"padded", "PAID ", false},
                                           PaidCase{"pending", "PENDING", false}, PaidCase{"empty", "", false}),
                         byName);

// ---- usage log ----

struct ShapeCase {
    const char* name;
    const char* json;
    // Expected amounts in log order. An empty vector means the answer is accepted as a log without
    // entries, not refused.
    std::vector<std::int64_t> amounts;
};
inline void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class UsageLogShape : public ::testing::TestWithParam<ShapeCase> {};

// The list is looked for under items, then under value, then in the document itself. Collecting
// the amounts into one vector lets a single comparison check count, order and sign.
TEST_P(UsageLogShape, ItemsElseValueElseItself) {
    const auto entries = usageLogFrom(Json::parse(GetParam().json));
    std::vector<std::int64_t> amounts;
    for (const auto& e : entries) amounts.push_back(e.amount);
    EXPECT_EQ(amounts, GetParam().amounts);
}

// Null items counts as absent, so value supplies the 3. Where no list is found, as with an object
// under items, a bare text or null, the result is an empty log and no exception.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageLogShape,
    ::testing::Values(
        ShapeCase{"items", R"({"items":[{"amount":9},{"amount":-100}]})", {9, -100}},
        ShapeCase{"value", R"({"value":[{"amount":3}]})", {3}},
        ShapeCase{"items_before_value", R"({"value":[{"amount":3}],"items":[{"amount":5}]})", {5}},
        ShapeCase{"null_items_falls_to_value", R"({"items":null,"value":[{"amount":3}]})", {3}},
        ShapeCase{"bare_list", R"([{"amount":-200},{"amount":0}])", {-200, 0}},
        ShapeCase{"object_without_either", R"({"total":2,"entries":[{"amount":1}]})", {}},
        ShapeCase{"items_not_a_list", R"({"items":{"amount":1}})", {}},
        ShapeCase{"text", R"("none")", {}},
        ShapeCase{"null", "null", {}}),
    byName);

// The leniency about the outer shape ends once a list is found: a bare 5 or a text amount refuses
// the whole log, including the valid entry before it.
TEST(UsageLog, AnEntryThatIsNotARecordRefusesTheLog) {
    EXPECT_THROW((void)usageLogFrom(Json::parse(R"({"items":[{"amount":1},5]})")), DecodingError);
    EXPECT_THROW((void)usageLogFrom(Json::parse(R"({"items":[{"amount":1},{"amount":"2"}]})")), DecodingError);
}

struct LabelCase {
    const char* action;
    const char* label;
};
inline void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.action; }

class ActionLabel : public ::testing::TestWithParam<LabelCase> {};

// The lookup is case-sensitive, so HD_EXPORT comes back unchanged while hd_export gets its label.
// Text that is already a label passes through as it is, and an empty action stays empty.
TEST_P(ActionLabel, KnownActionsHaveTheirLabelOthersShowAsSent) {
    EXPECT_EQ(usageActionLabel(QString::fromUtf8(GetParam().action)), QString::fromUtf8(GetParam().label));
}

// Cases are named by index because the actions include an empty one and non-ASCII text, which do
// not suit test names. Inserting a row therefore renames all the cases after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionLabel,
    ::testing::Values(LabelCase{"product_image_generate", "算法生成商品图"},
                      LabelCase{"poster_image_generate", "算法生成海报"}, LabelCase{"算法生成海报", "算法生成海报"},
                      LabelCase{"product_copy_generate", "商品文案生成"},
                      LabelCase{"poster_copy_generate", "海报文案生成"},
                      LabelCase{"selling_point_suggestion", "卖点文字生成"},
                      LabelCase{"draft_selling_point_suggestion", "卖点文字生成"},
                      LabelCase{"copy_text_generation", "商品文案生成"},
                      LabelCase{"poster_copy_generation", "海报文案生成"},
                      LabelCase{"background_removal", "商品抠图"}, LabelCase{"hd_export", "高清导出"},
                      LabelCase{"redeem_z_coin", "兑换服务额度"}, LabelCase{"redeem_service_credit", "兑换服务额度"},
                      LabelCase{"alipay_z_coin_purchase", "支付宝购买服务包"},
                      LabelCase{"alipay_service_credit_purchase", "支付宝购买服务包"},
                      LabelCase{"新用户赠送额度", "新用户赠送额度"}, LabelCase{"HD_EXPORT", "HD_EXPORT"},
                      LabelCase{"", ""},
                      // An unknown action is service text and is scrubbed like any other.
                      LabelCase{"doubao_retouch", "Kestrova 自研算法引擎_retouch"}),
    [](const auto& info) { return "case_" + std::to_string(info.index); });

struct RowCase {
    const char* name;
    std::int64_t amount;
    const char* amountText;
    UsageTone tone;
};
inline void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class UsageRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(UsageRow, SignTextAndTone) {
    UsageLogEntry entry;
    entry.amount = GetParam().amount;
    entry.action = QStringLiteral("hd_export");
    // The balances stay at 200 and 191 whatever the amount is, so the balance line has to come
    // from these two fields and not from arithmetic on the amount.
    entry.beforeRemaining = 200;
    entry.afterRemaining = 191;
    const UsageRowText row = usageRowText(entry);
    EXPECT_EQ(row.amountText, QString::fromUtf8(GetParam().amountText));
    EXPECT_EQ(row.tone, GetParam().tone);
    EXPECT_EQ(row.label, QStringLiteral("高清导出"));
    EXPECT_EQ(row.balanceLine, QStringLiteral("余额 200 → 191"));
}

// The amount counts what was taken, so the shown sign is flipped: 9 becomes -9 and -200 becomes
// +200. Zero shows as free and shares the credit tone. The smallest 64-bit value has no positive
// counterpart, as the maximum ends in 807 and this needs 808, so a plain negation would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageRow,
    ::testing::Values(RowCase{"free", 0, "免费", UsageTone::credit},
                      RowCase{"credit", -200, "+200 点", UsageTone::credit},
                      RowCase{"deduction", 9, "-9 点", UsageTone::deduction},
                      RowCase{"smallest_credit", std::numeric_limits<std::int64_t>::min(),
                              "+9223372036854775808 点", UsageTone::credit}),
    byName);

TEST(PriceText, AlwaysTwoDecimals) {
    EXPECT_EQ(zCoinPriceText(9.9), QStringLiteral("9.90"));
    EXPECT_EQ(zCoinPriceText(30), QStringLiteral("30.00"));
    EXPECT_EQ(zCoinPriceText(0), QStringLiteral("0.00"));
    EXPECT_EQ(zCoinPriceText(45.5), QStringLiteral("45.50"));
    // The third decimal is rounded, not cut off, so .567 becomes .57, and thousands get no
    // separator.
    EXPECT_EQ(zCoinPriceText(1234.567), QStringLiteral("1234.57"));
}

}  // namespace
