#pragma once
// Image generation: which pictures a request asks for, and the job that makes them from the product's
// front reference.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "routes.h"

namespace kestrova::local {

struct SceneTemplate;

struct ImageOutput {
    std::string imageType;
    std::string caption;  // pixel-font label on the picture
    std::string role;     // "场景图 2": the title the client shows
    std::string group;
    std::string assetType;  // white_bg for white-background pictures, generated otherwise
    std::string fileName;
    std::optional<int> creativeOrder;   // main group: 1, 2, …
    std::optional<int> detailSequence;  // detail group: 1, 2, …
    std::optional<int> detailTotal;
};

// "output_specs" of a request: [{"image_type", "count"}] with known types and counts of 0 to 12; the types
// with a count above 0, in the order sent. ApiError for anything else.
std::vector<std::pair<std::string, int>> readOutputSpecs(const Json& body);

// Each type `count` times, in the order given; detail types form the detail-page group, the rest the
// main-image group.
std::vector<ImageOutput> planOutputs(const std::string& productName,
                                     const std::vector<std::pair<std::string, int>>& specs);

struct ImageJobPlan {
    std::string accountId;
    std::string jobId;
    std::string productId;
    std::string idempotencyKey;
    std::string aspectRatio;
    std::string referenceName;  // stored name of the front reference
    std::uint32_t sceneTop = 0;
    std::uint32_t sceneBottom = 0;
    std::vector<ImageOutput> outputs;
};

// Creates the PENDING job, the workspace's latest job. Caller holds the lock. Throws ApiError when the
// workspace has no original or the product already has a running image job.
ImageJobPlan startImageJob(Account& account, ImageProjectRecord& project, std::vector<ImageOutput> outputs,
                           const std::string& aspectRatio, const SceneTemplate* scene, const std::string& key,
                           TimePoint now);

// Copy jobs, shared by copy generation and batch runs: the stages, and the end that writes the plan
// (charged 5 coins) under the lock.
const std::vector<std::string>& copyStages();
struct CopyOrder {
    std::string productId;
    std::string platform;
    std::string style;
    std::string keywords;
    std::string direction;
    std::string key;
};
void finishCopyJob(ServiceContext& ctx, Account& account, JobRecord& job, const CopyOrder& order);

// Runs the job to its end on the calling thread: pictures are stored, charged (9 coins each) and
// published together when it ends well; a cancelled or failed job leaves nothing behind.
void runImageJob(ServiceContext& ctx, const ImageJobPlan& plan);

}  // namespace kestrova::local
