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

// Studio (envelope answers). P is a product id, A an asset id, J a job id, R a batch run id, D a draft id.
inline constexpr const char* kProductsPath = "products";
inline constexpr const char* kDraftSellingPointsPath = "products/selling-point-suggestions";
inline constexpr const char* kCopyContentsPath = "product-copy/contents";
inline constexpr const char* kCopyGeneratePath = "product-copy/generate";
inline constexpr const char* kMaterialsPath = "materials";  // + "/" + A, + "/" + A + "/download-url"
inline constexpr const char* kMaterialsUploadPath = "materials/upload";
inline constexpr const char* kDownloadUrlSuffix = "download-url";
inline constexpr const char* kJobsPath = "jobs";  // + "/" + J + "/cancel"
inline constexpr const char* kCancelSuffix = "cancel";
// Image workspaces: + "/" + P, then one of the suffixes below.
inline constexpr const char* kImageProjectsPath = "product-images/products";
inline constexpr const char* kUploadOriginalSuffix = "upload-original";
inline constexpr const char* kOriginalsSuffix = "originals";  // + "/" + A
inline constexpr const char* kSelectSourceSuffix = "select-source";
inline constexpr const char* kRemoveBackgroundSuffix = "remove-background";
inline constexpr const char* kSellingPointSuggestionsSuffix = "selling-point-suggestions";
inline constexpr const char* kGenerateSuffix = "generate";
inline constexpr const char* kImageWorkspaceNotFoundCode = "IMAGE_WORKSPACE_NOT_FOUND";
inline constexpr const char* kImageWorkspaceNotFoundText = "商品图工作区不存在";
inline constexpr const char* kSceneTemplatesPath = "scene-templates";
inline constexpr const char* kPosterTemplatesPath = "poster-editor/templates";
inline constexpr const char* kPosterDraftsPath = "poster-editor/drafts";  // + "/" + D [+ "/generate"]
inline constexpr const char* kPosterCopyPath = "poster-editor/copy";
inline constexpr const char* kBatchRunsPath = "batch-generation/runs";  // + "/" + R + "/cancel"

// Stored files are served outside the API prefix; asset addresses ("public_url", "thumbnail_url",
// "download_url") are relative to the site's origin and start with this prefix.
inline constexpr const char* kFilesPrefix = "/files/";

// Update host: the feed's path on the web host.
inline constexpr const char* kUpdateFeedPath = "/downloads/kestrova/updates/windows-x64.json";
inline constexpr const char* kPrivacyPath = "/legal/privacy/";

// Released hosts, until the real ones are known.
inline constexpr const char* kReleasedApiBaseUrl = "https://studio.zorlet.example/api";
inline constexpr const char* kReleasedWebHost = "https://www.zorlet.example";

}  // namespace kestrova::wire
