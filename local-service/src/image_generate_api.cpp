// Image generation: POST product-images/products/P/generate answers when its job has ended.

#include "catalogue.h"
#include "generation.h"
#include "job_engine.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

constexpr std::size_t kMaxCompositionAssets = 3;

// Used for both ways of asking for too many: a large output_count and a large sum of the per-type
// counts.
const char* kCountLimitText = "每次最多生成 20 张，每种最多 12 张。";

// The request after its checks. Empty texts mean "not sent"; for the ratio, platform and mode the
// handler then keeps what the project has.
struct GenerateRequest {
    std::string platform;
    std::string aspectRatio;
    std::string generationMode;
    std::string sceneTemplateId;
    std::string brandLogoAssetId;
    std::string key;
    bool whiteBackground = false;
    std::vector<std::string> compositionIds;
    std::vector<std::pair<std::string, int>> specs;  // types with a count above 0, in the order sent
};

[[noreturn]] void invalid(const std::string& message, const char* field) {
    throw ApiError(400, "VALIDATION_ERROR", message, Json{{"field", field}});
}

// Looks only at the body, so it runs without the state lock; whether the named template and assets
// exist is checked later by the handler. The first bad field throws, and nothing has been changed
// by then.
GenerateRequest readRequest(const Json& body) {
    GenerateRequest r;
    r.platform = optionalText(body, "platform");
    r.aspectRatio = optionalText(body, "aspect_ratio");
    if (!r.aspectRatio.empty() && !isAspectRatio(r.aspectRatio))
        invalid("不支持的画面比例：" + r.aspectRatio + "。", "aspect_ratio");
    r.generationMode = optionalText(body, "generation_mode");
    // Its type is checked even when per-type counts are sent, but its value counts only when there
    // are none.
    const auto outputCount = optionalInt(body, "output_count");
    r.specs = readOutputSpecs(body);
    r.sceneTemplateId = optionalText(body, "scene_template_id");
    r.brandLogoAssetId = optionalText(body, "brand_logo_asset_id");
    r.compositionIds = optionalTextList(body, "composition_asset_ids");
    if (r.compositionIds.size() > kMaxCompositionAssets)
        invalid("每次最多选择 3 张图片素材。", "composition_asset_ids");
    r.whiteBackground = optionalBool(body, "white_background_mode", false);
    // Carried choices: checked for their types, not used for the pictures.
    optionalBool(body, "auto_complete_details", true);
    optionalBool(body, "ai_compose_layout", false);
    for (const char* key : {"selling_point_mode", "creative_package", "text_mode"}) optionalText(body, key);
    for (const char* key : {"selling_points", "text_contents", "product_context_fields"})
        optionalTextList(body, key);
    // Missing or null is accepted. Otherwise it must be an array of objects whose id and content,
    // when present, are texts; the values are not kept.
    if (const auto materials = body.find("text_materials");
        materials != body.end() && !materials->is_null()) {
        if (!materials->is_array()) invalid("参数 text_materials 类型不正确。", "text_materials");
        for (const Json& m : *materials) {
            if (!m.is_object()) invalid("参数 text_materials 类型不正确。", "text_materials");
            optionalText(m, "id");
            optionalText(m, "content");
        }
    }
    r.key = requireText(body, "idempotency_key");

    if (r.specs.empty()) {
        // No per-type counts: the whole count is of the mode's own type.
        const long long count = outputCount.value_or(0);
        // Compared as a long long, before the narrowing to int below, so a huge number is refused
        // instead of wrapping into range.
        if (count > kMaxOutputs) invalid(kCountLimitText, "output_count");
        if (count > 0)
            r.specs.emplace_back(r.whiteBackground ? "WHITE_BACKGROUND" : "MAIN_VISUAL",
                                 static_cast<int>(count));
    }
    // Both ways of counting meet here. A zero or negative output_count left specs empty, so the
    // total is 0 and is refused as "at least one"; counts of 12 and 9 add up to 21 and exceed the
    // 20 the message names.
    int total = 0;
    for (const auto& [type, count] : r.specs) total += count;
    if (total < 1) invalid("请至少选择生成 1 张商品图。", "output_count");
    if (total > kMaxOutputs) invalid(kCountLimitText, "output_specs");
    return r;
}

}  // namespace

// The handler checks the account, reads the body, then claims the key and starts the job in one
// locked step. The job runs or is waited for outside that step, and a last locked step reads its
// outcome. The lambda holds `ctx` by reference, so `ctx` must outlive the server.
void addImageGenerateRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Post(
        apiPattern(std::string(wire::kImageProjectsPath) + "/{id}/" + wire::kGenerateSuffix),
        [&ctx](const httplib::Request& req, httplib::Response& res) {
            const std::string productId = req.matches[1];
            // Puts account errors ahead of body errors. The account is fetched again below,
            // because a reference must not be used after its locked step has ended.
            ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
            const GenerateRequest r = readRequest(parseJsonObject(req, ctx.options.jsonBodyLimit));

            std::string accountId;
            // Filled only when this request starts the job; an empty plan later means that the key
            // belongs to an earlier job.
            std::optional<ImageJobPlan> plan;
            const std::string jobId = ctx.state.locked([&](ServiceData& data) {
                Account& account = ctx.requireStudioAccount(data, req);
                accountId = account.id;
                // A repeated key returns the earlier job without a new start or balance check. It
                // must be of the same kind and product; a job that can no longer be found counts
                // as a conflict too. The other settings of the repeat are not compared.
                if (const auto known = account.jobsByKey.find(r.key); known != account.jobsByKey.end()) {
                    const JobRecord* earlier = findJob(account, known->second);
                    if (!earlier || earlier->kind != job_kind::kProductImage ||
                        earlier->productId != productId)
                        throw ApiError(409, "IDEMPOTENCY_CONFLICT", "该幂等键已用于其他操作。");
                    return known->second;
                }
                requireFreshKey(account, r.key);
                ImageProjectRecord& project = requireImageProject(account, productId);
                const SceneTemplate* scene = nullptr;
                // White-background pictures take no scene, so a template id sent with them is
                // ignored, even an unknown one.
                if (!r.whiteBackground && !r.sceneTemplateId.empty()) {
                    scene = findSceneTemplate(r.sceneTemplateId);
                    if (!scene) throw ApiError(404, "TEMPLATE_NOT_FOUND", "场景模板不存在。");
                }
                // These ids are checked for existence only and are not passed to startImageJob.
                // The check comes before the start, so a bad id leaves no job behind.
                for (const std::string& id : r.compositionIds) requireAsset(account, id);
                if (!r.brandLogoAssetId.empty()) requireAsset(account, r.brandLogoAssetId);

                std::vector<ImageOutput> outputs =
                    planOutputs(findProduct(account, productId)->name, r.specs);
                // Priced by the number of planned outputs, so it has to follow planOutputs.
                requireBalance(account, price::kImage * static_cast<int>(outputs.size()));
                const std::string aspect = r.aspectRatio.empty() ? project.aspectRatio : r.aspectRatio;
                // Taken before the move below, after which the size of `outputs` can no longer be
                // relied on.
                const int count = static_cast<int>(outputs.size());
                plan = startImageJob(account, project, std::move(outputs), aspect, scene, r.key,
                                     ctx.state.now());
                // The project remembers the settings of its latest generation. Platform and mode
                // stay when not sent, while the template is cleared when no scene was used.
                project.aspectRatio = aspect;
                project.outputCount = count;
                if (!r.platform.empty()) project.platform = r.platform;
                if (!r.generationMode.empty()) project.generationMode = r.generationMode;
                project.sceneTemplateId =
                    scene ? std::optional<std::string>(scene->id) : std::optional<std::string>();
                return plan->jobId;
            });

            // Done outside the locked step, so other requests can reach the state while pictures
            // are made. Only the request that started the job runs it; a repeat waits for the same
            // job.
            if (plan) {
                runImageJob(ctx, *plan);
            } else {
                waitForJobEnd(ctx, accountId, jobId);
            }

            // Looks the job up afresh by its ids, since the records may have changed or moved
            // while the lock was not held.
            const Json job = ctx.state.locked([&](ServiceData& data) {
                const Account& account = data.accounts.at(accountId);
                for (const JobRecord& j : account.jobs) {
                    if (j.id != jobId) continue;
                    // Still running after the wait means the service is shutting down, so the
                    // client is told to try again later.
                    if (isRunning(j.status))
                        throw ApiError(503, "SERVICE_STOPPING", "服务正在停止，请稍后重试。");
                    if (j.status == "FAILED") throwJobEnd(j);
                    return imageJobJson(account, j);
                }
                throw ApiError(404, "JOB_NOT_FOUND", "任务不存在。");
            });
            sendData(res, job);
        });
}

}  // namespace kestrova::local
