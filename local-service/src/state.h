#pragma once
// In-memory state of the stand-in: accounts with their coins, products, jobs and studio work, the sign-in
// codes, the account and service sessions, and the payment orders. One mutex guards all of it.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "studio_records.h"

namespace kestrova::local {

using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

inline constexpr const char* kCoinQuotaType = "Z_COIN";

// Usage-log action names the client knows.
namespace action {
inline constexpr const char* kSignupGrant = "新用户赠送额度";  // no client label; shown as sent
inline constexpr const char* kRedeem = "redeem_service_credit";
inline constexpr const char* kPurchase = "alipay_service_credit_purchase";
inline constexpr const char* kProductImage = "product_image_generate";
inline constexpr const char* kPosterImage = "poster_image_generate";
inline constexpr const char* kProductCopy = "product_copy_generate";
inline constexpr const char* kPosterCopy = "poster_copy_generate";
inline constexpr const char* kSellingPoints = "selling_point_suggestion";
inline constexpr const char* kDraftSellingPoints = "draft_selling_point_suggestion";
inline constexpr const char* kBackgroundRemoval = "background_removal";
inline constexpr const char* kHdExport = "hd_export";
}  // namespace action

// Job kinds as the dashboard and the job list report them.
namespace job_kind {
inline constexpr const char* kProductImage = "PRODUCT_IMAGE";
inline constexpr const char* kProductCopy = "PRODUCT_COPY";
inline constexpr const char* kPoster = "POSTER";
inline constexpr const char* kPosterCopy = "POSTER_COPY";
}  // namespace job_kind

// One coin movement. amount > 0 is a charge, amount < 0 a credit.
struct LedgerEntry {
    std::string id;
    int amount = 0;
    std::string action;
    int beforeRemaining = 0;
    int afterRemaining = 0;
    std::string resourceType;
    std::string resourceId;
    std::string idempotencyKey;
    TimePoint createdAt;
};

struct ProductRecord {
    std::string id;
    std::string name;
    std::string platform = "general";
    std::string status = "ACTIVE";
    std::string coverColor;  // "#RRGGBB" or empty
    TimePoint createdAt;
    TimePoint updatedAt;
    nlohmann::ordered_json details =
        nlohmann::ordered_json::object();  // category, selling points, raw data …
};

// Any generation job (image, copy, poster); studio endpoints keep their own detail in `details`.
struct JobRecord {
    std::string id;
    std::string kind;  // job_kind::*
    std::string name;
    std::string productId;
    std::string status = "PENDING";  // PENDING, PROCESSING, SUCCESS, PARTIAL_SUCCESS, FAILED, CANCELLED
    std::string currentStage;
    int progress = 0;
    int outputCount = 0;   // outputs asked for
    int successCount = 0;  // outputs made
    TimePoint createdAt;
    std::optional<TimePoint> startedAt;
    std::optional<TimePoint> finishedAt;
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
};

struct Account {
    std::string id;
    std::string phone;
    std::string status = "active";
    TimePoint createdAt;

    int granted = 0;  // coins credited in total
    int used = 0;     // coins charged in total
    [[nodiscard]] int remaining() const { return granted - used; }

    std::vector<LedgerEntry> ledger;                 // oldest first
    std::map<std::string, std::size_t> ledgerByKey;  // idempotency key → index into ledger
    std::set<std::string> purchasedPacks;            // packs paid at least once

    std::vector<ProductRecord> products;  // oldest first
    std::vector<JobRecord> jobs;          // oldest first

    std::vector<AssetRecord> assets;                          // oldest first
    std::map<std::string, ImageProjectRecord> imageProjects;  // by product id
    std::vector<nlohmann::ordered_json> contents;             // copy plans, oldest first
    std::vector<PosterDraftRecord> posterDrafts;
    std::vector<BatchRunRecord> batchRuns;  // oldest first
    // Idempotency keys of paid studio calls: the job, the batch run or the answer of the first request.
    std::map<std::string, std::string> jobsByKey;
    std::map<std::string, std::string> batchRunsByKey;
    std::map<std::string, nlohmann::ordered_json> suggestionsByKey;
};

struct SmsChallenge {
    std::string code;
    TimePoint issuedAt;
    TimePoint expiresAt;
    int failedAttempts = 0;
    bool spent = false;  // used for a sign-in or locked after too many wrong tries
};

struct AccountSession {
    std::string id;
    std::string accountId;
    std::string deviceId;
    std::string accessToken;
    TimePoint accessExpiresAt;
    std::string refreshToken;
    TimePoint refreshExpiresAt;
};

struct StudioSession {
    std::string token;
    std::string accountId;
    std::string accountSessionId;
    std::string deviceId;
    TimePoint expiresAt;
};

struct Order {
    std::string orderNo;
    std::string accountId;
    std::string packId;
    std::string status = "PENDING";  // PENDING, PAID, EXPIRED, CLOSED
    int credits = 0;
    double price = 0;
    TimePoint createdAt;
    TimePoint expiresAt;
    std::optional<TimePoint> paidAt;
};

struct ServiceData {
    std::map<std::string, Account> accounts;            // by id
    std::map<std::string, std::string> accountByPhone;  // phone → id
    std::map<std::string, SmsChallenge> smsByPhone;
    std::map<std::string, AccountSession> accountSessions;  // by id
    std::map<std::string, std::string> sessionByAccessToken;
    std::map<std::string, std::string> sessionByRefreshToken;
    std::map<std::string, StudioSession> studioSessions;  // by token
    std::map<std::string, Order> orders;                  // by order number
    std::map<std::string, StoredFile> files;              // public file name → stored file
    TimePoint nextSweep{};                                // when forgetStale() looks through them next
};

// Result of a coin movement.
struct Movement {
    bool ok = false;
    std::string errorCode;  // INSUFFICIENT_CREDITS, IDEMPOTENCY_CONFLICT, INVALID_AMOUNT
    std::string errorMessage;
    bool deduplicated = false;  // the key had moved coins before; nothing moved now
    int amount = 0;             // as asked (positive)
    int balance = 0;            // remaining after the movement
    std::string entryId;
};

// Moves coins once per idempotency key (scoped to the account) and never below zero. The caller holds
// the state's lock. A refused charge records nothing, so the same key may be tried again later.
Movement charge(Account& account, int amount, const std::string& actionName,
                const std::string& idempotencyKey, TimePoint now, const std::string& resourceType = {},
                const std::string& resourceId = {});
Movement credit(Account& account, int amount, const std::string& actionName,
                const std::string& idempotencyKey, TimePoint now, const std::string& resourceType = {},
                const std::string& resourceId = {});

class ServiceState {
public:
    explicit ServiceState(std::function<TimePoint()> clock);

    [[nodiscard]] TimePoint now() const { return m_clock(); }

    // Runs f(ServiceData&) under the lock. Never sleep or wait for I/O inside.
    template <class F>
    decltype(auto) locked(F&& f) {
        std::lock_guard lock(m_mutex);
        return std::forward<F>(f)(m_data);
    }

private:
    std::function<TimePoint()> m_clock;
    std::mutex m_mutex;
    ServiceData m_data;
};

// Forgets what no call can use any more, at most once a minute of the service's clock: sign-in codes
// ten minutes past their end, expired service tokens their account session can no longer renew, account
// sessions whose tokens have both expired, and unpaid orders a day past their deadline. Each of these
// tables would otherwise grow with every outside call for as long as the service runs. Accounts, their
// records and paid orders are kept. Call before adding to one of the tables; the caller holds the lock.
void forgetStale(ServiceData& data, TimePoint now, std::chrono::seconds smsResendInterval);

// The account's quota rows as the client reads them ("quota_type", "total", "used", "remaining").
nlohmann::ordered_json quotaRows(const Account& account);

}  // namespace kestrova::local
