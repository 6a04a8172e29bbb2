#pragma once
// The service paths and keys that the client and the local stand-in must agree on.
// Kept in one header so both sides change together.

namespace kestrova::wire {

inline constexpr const char* kClientHeaderName = "X-Kestrova-Client";
inline constexpr const char* kClientHeaderValue = "desktop";

// Everything the API serves lives under this prefix; stored files and pages live outside it.
inline constexpr const char* kApiPrefix = "/api/";

// Account service (plain JSON, failures carry "detail").
inline constexpr const char* kPhoneStartPath = "account/auth/phone/start";
inline constexpr const char* kPhoneVerifyPath = "account/auth/phone/verify";
inline constexpr const char* kAccountRefreshPath = "account/auth/refresh";
inline constexpr const char* kAccountLogoutPath = "account/auth/logout";

// Service session: bearer = the account access token.
inline constexpr const char* kStudioSessionPath = "studio/session";
// Renewal: body {"studio_token": …, "device_id": …}.
inline constexpr const char* kStudioSessionRefreshPath = "studio/session/refresh";
inline constexpr const char* kStudioTokenKey = "studio_token";
inline constexpr const char* kDeviceIdKey = "device_id";

inline constexpr const char* kQuotaPath = "studio/quota";
inline constexpr const char* kHealthPath = "health";
inline constexpr const char* kDashboardSummaryPath = "dashboard/summary";

// Wallet.
inline constexpr const char* kWalletPacksPath = "wallet/packs";
inline constexpr const char* kWalletOrdersPath = "wallet/orders";
inline constexpr const char* kRedeemPath = "wallet/redeem";
inline constexpr const char* kUsageLogsPath = "wallet/usage-logs";

// Update host: the feed's path on the web host.
inline constexpr const char* kUpdateFeedPath = "/downloads/kestrova/updates/windows-x64.json";
inline constexpr const char* kPrivacyPath = "/legal/privacy/";

// Released hosts, until the real ones are known.
inline constexpr const char* kReleasedApiBaseUrl = "https://studio.zorlet.example/api";
inline constexpr const char* kReleasedWebHost = "https://www.zorlet.example";

}  // namespace kestrova::wire
