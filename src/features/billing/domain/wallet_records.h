#pragma once
#include <QList>
#include <QString>

#include <optional>

#include "core/json/json.h"

namespace kestrova {

// Wallet records as the service sends them. fromJson: a missing or null key gives the field's
// default, except the keys an order, an order status or a redemption cannot do without (order
// number and cashier address; status and coins; coins credited and balance); a value of another
// JSON type under any known key, a missing required key, or a record that is not an object,
// raises DecodingError, so the whole answer is refused.

// One purchasable coin pack.
struct ZCoinPack {
    QString id;
    QString name;
    std::int64_t serviceCredits = 0;  // "service_credits", else the older "z_coins"
    double price = 0;                 // yuan
    QString description;
    QString productScope;
    std::int64_t validDays = 0;
    QString terms;
    bool eligible = true;
    std::optional<QString> eligibilityMessage;

    [[nodiscard]] static ZCoinPack fromJson(const Json& json);
};

// A created payment order; the cashier address is opened in the browser.
struct ZCoinOrder {
    QString orderNo;
    QString paymentUrl;

    [[nodiscard]] static ZCoinOrder fromJson(const Json& json);
};

struct ZCoinOrderStatus {
    QString status;
    std::int64_t serviceCredits = 0;

    // Exactly "PAID": the service's vocabulary is upper case, anything else is not a payment.
    [[nodiscard]] bool isPaid() const { return status == QLatin1String("PAID"); }
    [[nodiscard]] static ZCoinOrderStatus fromJson(const Json& json);
};

struct RedeemResult {
    std::int64_t creditedServiceCredits = 0;
    std::int64_t balance = 0;
    bool deduplicated = false;  // the code had been redeemed before; nothing was credited now

    [[nodiscard]] static RedeemResult fromJson(const Json& json);
};

// One coin movement: an amount above 0 is a deduction, below 0 a credit.
struct UsageLogEntry {
    std::int64_t amount = 0;
    QString action;
    std::int64_t beforeRemaining = 0;
    std::int64_t afterRemaining = 0;

    [[nodiscard]] static UsageLogEntry fromJson(const Json& json);
};

// The packs answer: a list of packs in the service's order; anything else is refused.
[[nodiscard]] QList<ZCoinPack> zCoinPacksFrom(const Json& data);
// The usage-log answer: its "items", else its "value", else itself; not a list gives an empty log.
[[nodiscard]] QList<UsageLogEntry> usageLogFrom(const Json& data);

// The label of a usage-log action; an action without a label is shown as sent (scrubbed).
[[nodiscard]] QString usageActionLabel(const QString& action);
// "¥" is not included: the price with exactly two decimals, e.g. "9.90".
[[nodiscard]] QString zCoinPriceText(double price);

// How a usage row is drawn: a green plus tile for credits and free entries, an orange minus tile
// for deductions.
enum class UsageTone { credit, deduction };

struct UsageRowText {
    QString label;        // the action label
    QString balanceLine;  // "余额 a → b"
    QString amountText;   // "免费", "+200 点" or "-9 点"
    UsageTone tone = UsageTone::credit;
};
[[nodiscard]] UsageRowText usageRowText(const UsageLogEntry& entry);

}  // namespace kestrova
