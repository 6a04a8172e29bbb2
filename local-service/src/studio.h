#pragma once
#include <functional>
#include <optional>
// What the studio endpoints share: prices, lookups that answer 404 in the service's voice, and the
// JSON forms of products, pictures, image workspaces and jobs exactly as the client reads them.
// Every function that takes an Account or ServiceData expects the caller to hold the state lock.

#include <string>

#include "routes.h"

namespace kestrova::local {

namespace price {
inline constexpr int kImage = 9;
inline constexpr int kPoster = 9;
inline constexpr int kCopy = 5;
inline constexpr int kSuggestions = 3;
inline constexpr int kPosterCopy = 3;
}  // namespace price

// Most pictures one generation may ask for.
inline constexpr int kMaxOutputs = 20;

inline constexpr const char* kEngineName = "Kestrova 自研算法引擎";

// prefix + 16 random hex digits, e.g. "prd_…".
std::string newId(const char* prefix);
bool isRunning(const std::string& status);

// An httplib pattern for an API path; "{id}" in `relative` matches one path segment.
std::string apiPattern(std::string_view relative);

ProductRecord* findProduct(Account& account, const std::string& id);
ProductRecord& requireProduct(Account& account, const std::string& id);
AssetRecord* findAsset(Account& account, const std::string& id);
AssetRecord& requireAsset(Account& account, const std::string& id);
ImageProjectRecord& requireImageProject(Account& account, const std::string& productId);
JobRecord* findJob(Account& account, const std::string& id);
const Json* findContent(const Account& account, const std::string& id);

// A product's detail text ("" when it has none).
std::string productText(const ProductRecord& product, const char* key);
// The product's selling points split at "、", commas, semicolons and line breaks.
std::vector<std::string> sellingPointList(const ProductRecord& product);

Json productJson(const ProductRecord& product);
Json assetJson(const AssetRecord& asset);
Json imageJobJson(const Account& account, const JobRecord& job);
Json imageProjectJson(const Account& account, const ImageProjectRecord& project);
Json unifiedJobJson(const Account& account, const JobRecord& job);

// A new job in the account's list, PENDING.
JobRecord& addJob(Account& account, const char* kind, const std::string& productId,
                  const std::string& summary, TimePoint now);

// Adds a copy plan (id, product and creation time added to `plan`) to the account; returns it.
Json storeContent(Account& account, Json plan, const std::string& productId, TimePoint now);

// 402 unless the balance covers `amount`.
void requireBalance(const Account& account, int amount);
// Charges once per key: 402 when the balance is too low, 409 when the key served another movement.
Movement chargeOrThrow(Account& account, int amount, const char* actionName, const std::string& key,
                       TimePoint now, const std::string& resourceType, const std::string& resourceId);

// 409 when the key already moved coins for another call.
void requireFreshKey(const Account& account, const std::string& key);

// The error answer of a job that did not end well, in the service's voice.
[[noreturn]] void throwJobEnd(const JobRecord& job);

// The job an idempotency key already started; 409 when the key served another kind of call, or a
// call that `sameCall` does not accept. Nothing when the key is new.
std::optional<std::string> jobForKey(Account& account, const std::string& key, const char* kind,
                                     const std::function<bool(const JobRecord&)>& sameCall = {});

// A job that ended successfully; 503 while it still runs (the service is stopping), its error otherwise.
const JobRecord& succeededJob(Account& account, const std::string& jobId);

}  // namespace kestrova::local
