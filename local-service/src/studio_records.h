#pragma once
// Studio records kept per account: stored pictures, image workspaces, poster drafts and batch runs.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrova::local {

using StudioTime = std::chrono::system_clock::time_point;

// A stored picture. The file on disk is named by us (storedName); fileName is only what the user called it.
struct AssetRecord {
    std::string id;
    std::string productId;  // empty = not tied to a product
    std::string assetType;  // original, cutout, white_bg, generated, poster, creative_material, brand_logo …
    std::string fileName;
    std::string storedName;  // inside the account's folder, e.g. "ast_….png"
    std::string thumbName;   // empty = the picture is its own thumbnail
    std::string creativeGroup;
    std::string creativeRole;
    std::optional<int> creativeOrder;
    std::optional<int> detailSequence;
    std::optional<int> detailTotal;
    std::string jobId;  // the job that made it, if any
    StudioTime createdAt;
};

// A product's image workspace. The first original is the front reference.
struct ImageProjectRecord {
    std::string id;
    std::string productId;
    std::string platform = "taobao";
    std::string aspectRatio = "3:4";
    std::string generationMode = "BACKGROUND_FIRST";
    int outputCount = 1;
    std::optional<std::string> sceneTemplateId;
    std::vector<std::string> originalIds;
    std::string cutoutId;
    std::vector<std::string> resultIds;  // newest job's pictures first
    std::string latestJobId;
    StudioTime createdAt;
    StudioTime updatedAt;
};

struct PosterDraftRecord {
    std::string id;
    std::string productId;
    std::string templateId;
    std::string name;
    nlohmann::ordered_json canvasSchema = nlohmann::ordered_json::object();
    std::string posterCopy;
    std::string sourceContentId;
    std::string previewAssetId;
    std::string exportAssetId;
    StudioTime createdAt;
    StudioTime updatedAt;
};

struct BatchItemRecord {
    std::string productId;
    std::string productName;
    std::string status = "PENDING";
    std::string errorMessage;
    std::string jobId;
};

struct BatchRunRecord {
    std::string id;
    std::string operation;  // IMAGE or COPY
    std::string status = "PENDING";
    std::string currentStage;
    std::string platform;
    std::string aspectRatio = "3:4";
    std::string copyStyle;
    std::string keywords;
    std::string idempotencyKey;
    std::vector<std::pair<std::string, int>> outputSpecs;  // image type → count, in the order sent
    std::vector<BatchItemRecord> items;
    bool cancelled = false;
    StudioTime createdAt;
    std::optional<StudioTime> finishedAt;
};

// A file that /files/ may serve: only names registered here are ever opened.
struct StoredFile {
    std::string accountId;
    std::filesystem::path path;
    std::string contentType;
};

}  // namespace kestrova::local
