/*
 * Decodes wallet JSON into records and turns usage entries into display text. Each fromJson first
 * insists on an object, then reads its keys either leniently, where an absent key gives a default,
 * or as required, where it throws. The list functions apply this to each element, so one bad
 * element refuses the whole list. The display functions work on decoded values and look up their
 * translations on each call, so they follow the current language.
 */
#include "features/billing/domain/wallet_records.h"

#include <QCoreApplication>
#include <QHash>

#include "core/security/public_text_sanitizer.h"
#include "core/i18n/plural_count.h"

namespace kestrova {

namespace {

// An absent key and an empty string look the same to the caller; use requiredText where the
// difference matters.
QString text(const Json& object, const char* key) { return optText(object, key).value_or(QString()); }

std::int64_t integer(const Json& object, const char* key) { return optInt(object, key).value_or(0); }

// The first key wins when both are present; both must have their type either way.
std::int64_t integerWithFallback(const Json& object, const char* key, const char* fallbackKey) {
    const auto first = optInt(object, key);
    const auto second = optInt(object, fallbackKey);
    // Presence decides, not the value: with "service_credits" 0 and "z_coins" 50 the result is 0.
    return first ? *first : second.value_or(0);
}

// Keys a paid or wallet answer cannot do without: an answer missing one (a scalar `data` arrives as
// {"value": …}) is refused instead of read as zeros, which would report a success that was none.
[[noreturn]] void missing(const char* key) {
    throw DecodingError(QCoreApplication::translate("kestrova::WalletRecords",
                                                    "服务端返回的内容不完整（缺少 %1），无法确认结果，请稍后查看余额或重试。")
                            .arg(QString::fromUtf8(key)));
}
// missing() does not return, so the value below is there to be dereferenced. Only presence is
// checked: an empty string passes.
QString requiredText(const Json& object, const char* key) {
    const auto value = optText(object, key);
    if (!value) missing(key);
    return *value;
}
// A 0 that was sent is accepted; only an absent or null key throws.
std::int64_t requiredInteger(const Json& object, const char* key) {
    const auto value = optInt(object, key);
    if (!value) missing(key);
    return *value;
}
// Throws only when neither key is present, and the message then names the first. Both are read
// before the choice, so a mistyped fallback is refused even when the first key would do.
std::int64_t requiredIntegerWithFallback(const Json& object, const char* key, const char* fallbackKey) {
    const auto first = optInt(object, key);
    const auto second = optInt(object, fallbackKey);
    if (!first && !second) missing(key);
    return first ? *first : *second;
}

double number(const Json& object, const char* key) { return optNumber(object, key).value_or(0); }

// Keys read but not kept still have to carry their type.
void checkText(const Json& object, const char* key) { (void)optText(object, key); }
// Goes through number() for its type check alone; an absent key passes.
void checkNumber(const Json& object, const char* key) { (void)number(object, key); }

}  // namespace

ZCoinPack ZCoinPack::fromJson(const Json& json) {
    requireRecord(json);
    ZCoinPack pack;
    pack.id = text(json, "id");
    pack.name = text(json, "name");
    pack.serviceCredits = integerWithFallback(json, "service_credits", "z_coins");
    pack.price = number(json, "price");
    pack.description = text(json, "description");
    pack.productScope = text(json, "product_scope");
    pack.validDays = integer(json, "valid_days");
    pack.terms = text(json, "terms");
    // Without the flag a pack counts as buyable, so only an explicit false blocks the purchase.
    pack.eligible = optBool(json, "eligible").value_or(true);
    pack.eligibilityMessage = optText(json, "eligibility_message");
    return pack;
}

ZCoinOrder ZCoinOrder::fromJson(const Json& json) {
    requireRecord(json);
    ZCoinOrder order;
    // Both are required: without the number the order cannot be queried later, and without the
    // address there is nothing to open for payment.
    order.orderNo = requiredText(json, "order_no");
    order.paymentUrl = requiredText(json, "payment_url");
    checkText(json, "expires_at");
    return order;
}

ZCoinOrderStatus ZCoinOrderStatus::fromJson(const Json& json) {
    requireRecord(json);
    ZCoinOrderStatus status;
    status.status = requiredText(json, "status");
    status.serviceCredits = requiredIntegerWithFallback(json, "service_credits", "z_coins");
    checkText(json, "order_no");
    checkNumber(json, "amount");
    checkText(json, "paid_at");
    return status;
}

RedeemResult RedeemResult::fromJson(const Json& json) {
    requireRecord(json);
    RedeemResult result;
    result.creditedServiceCredits = requiredIntegerWithFallback(json, "credited_service_credits", "credited_z_coins");
    result.balance = requiredInteger(json, "balance");
    // An answer without the flag counts as a first redemption, so the page then reports the
    // credited coins instead of the balance.
    result.deduplicated = optBool(json, "deduplicated").value_or(false);
    return result;
}

UsageLogEntry UsageLogEntry::fromJson(const Json& json) {
    requireRecord(json);
    UsageLogEntry entry;
    entry.amount = integer(json, "amount");
    entry.action = text(json, "action");
    entry.beforeRemaining = integer(json, "before_remaining");
    entry.afterRemaining = integer(json, "after_remaining");
    // These are dropped after the check, yet an "id" sent as the number 7 still refuses the entry.
    for (const char* key : {"id", "quota_type", "resource_type", "resource_id", "created_at"}) checkText(json, key);
    return entry;
}

QList<ZCoinPack> zCoinPacksFrom(const Json& data) {
    // Stricter than usageLogFrom: an answer of another shape raises an error here instead of
    // showing an empty shop.
    if (!data.is_array()) throw DecodingError(QCoreApplication::translate("kestrova::WalletRecords", "返回内容类型错误，应为数组。"));
    QList<ZCoinPack> packs;
    packs.reserve(qsizetype(data.size()));
    for (const Json& element : data) packs.append(ZCoinPack::fromJson(element));
    return packs;
}

QList<UsageLogEntry> usageLogFrom(const Json& data) {
    // A pointer, so the nested list can be chosen without copying the JSON; it stays valid because
    // data outlives this call.
    const Json* rows = &data;
    if (data.is_object()) {
        // A null member counts as absent.
        if (const Json* items = member(data, "items")) rows = items;
        else if (const Json* value = member(data, "value")) rows = value;
    }
    QList<UsageLogEntry> entries;
    // Reached with a non-list when the object has neither key, or when the chosen member is no
    // list. Presence alone selects the member: {"items": "x", "value": [...]} gives an empty log,
    // as "value" is not tried once "items" is there.
    if (!rows->is_array()) return entries;
    entries.reserve(qsizetype(rows->size()));
    for (const Json& element : *rows) entries.append(UsageLogEntry::fromJson(element));
    return entries;
}

QString usageActionLabel(const QString& action) {
    // Built once, on the first call, and holds the source texts rather than translations.
    // QT_TRANSLATE_NOOP only marks a text for extraction; the lookup happens below on each call,
    // so a language switch needs no rebuilding of the table. Several actions may share one label.
    static const QHash<QString, const char*> labels{
        {QStringLiteral("product_image_generate"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "算法生成商品图")},
        {QStringLiteral("poster_image_generate"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "算法生成海报")},
        {QStringLiteral("算法生成海报"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "算法生成海报")},
        {QStringLiteral("product_copy_generate"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "商品文案生成")},
        {QStringLiteral("poster_copy_generate"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "海报文案生成")},
        {QStringLiteral("selling_point_suggestion"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "卖点文字生成")},
        {QStringLiteral("draft_selling_point_suggestion"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "卖点文字生成")},
        {QStringLiteral("copy_text_generation"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "商品文案生成")},
        {QStringLiteral("poster_copy_generation"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "海报文案生成")},
        {QStringLiteral("background_removal"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "商品抠图")},
        {QStringLiteral("hd_export"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "高清导出")},
        {QStringLiteral("redeem_z_coin"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "兑换服务额度")},
        {QStringLiteral("redeem_service_credit"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "兑换服务额度")},
        {QStringLiteral("alipay_z_coin_purchase"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "支付宝购买服务包")},
        {QStringLiteral("alipay_service_credit_purchase"), QT_TRANSLATE_NOOP("kestrova::UsageLog", "支付宝购买服务包")},
    };
    const auto found = labels.constFind(action);
    // An unknown action is the service's own text and may name an engine vendor.
    return found != labels.constEnd() ? QCoreApplication::translate("kestrova::UsageLog", *found)
                                       : PublicTextSanitizer::sanitize(action);
}

// The 'f' format keeps large prices out of exponent notation: 9.9 gives "9.90" and 1000000 gives
// "1000000.00".
QString zCoinPriceText(double price) { return QString::number(price, 'f', 2); }

// The sign shown is the reverse of the sign stored. Amount 9 with the balance going from 100 to 91
// gives "余额 100 → 91", "-9 点" and the deduction tone; amount -200 gives "+200 点" and the credit
// tone.
UsageRowText usageRowText(const UsageLogEntry& entry) {
    UsageRowText row;
    row.label = usageActionLabel(entry.action);
    row.balanceLine = QCoreApplication::translate("kestrova::UsageLog", "余额 %1 → %2")
                          .arg(entry.beforeRemaining)
                          .arg(entry.afterRemaining);
    // Zero is not above 0, so a free entry takes the credit tone.
    row.tone = entry.amount > 0 ? UsageTone::deduction : UsageTone::credit;
    if (entry.amount == 0) {
        row.amountText = QCoreApplication::translate("kestrova::UsageLog", "免费");
    } else {
        // Unsigned, so the most negative amount has a magnitude too.
        const quint64 magnitude = entry.amount < 0 ? quint64(0) - quint64(entry.amount) : quint64(entry.amount);
        // The signed amount only selects the plural form; the digits come from the magnitude and
        // the sign from the first argument. The lowest possible amount, -9223372036854775808, is
        // thus printed as +9223372036854775808.
        row.amountText = QCoreApplication::translate("kestrova::UsageLog", "%1%2 点", nullptr, pluralCount(entry.amount))
                             .arg(entry.amount < 0 ? QStringLiteral("+") : QStringLiteral("-"))
                             .arg(magnitude);
    }
    return row;
}

}  // namespace kestrova
