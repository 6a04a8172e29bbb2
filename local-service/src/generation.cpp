/*
 * Turns a request's picture list into concrete outputs and carries the job that makes them from
 * creation to charge and publication. readOutputSpecs validates the JSON, planOutputs expands it
 * to one entry per picture, and startImageJob records the job and returns a plan of copied values.
 * runImageJob works from that plan alone, so the slow steps need no state lock. Pictures go to
 * disk one by one, unregistered; finish then takes the lock once to charge, register and close the
 * job, and deletes the files of whatever was not delivered.
 */
#include "generation.h"

#include <algorithm>
#include <map>

#include "catalogue.h"
#include "file_store.h"
#include "job_engine.h"
#include "picture_maker.h"
#include "studio.h"

namespace kestrova::local {

namespace {

using Duration = std::chrono::steady_clock::duration;

constexpr int kMaxPerType = 12;

// A picture already on disk but not yet registered. `output` is its index in plan.outputs, kept
// because failed pictures are skipped: if output 1 of 3 fails, made[1] belongs to output 2.
struct Made {
    std::size_t output = 0;
    std::string assetId;
    StoredPicture files;
};

// The reference with its background removed, unless that would remove (nearly) everything.
std::string productCutout(const std::string& reference) {
    // An empty cut-out or a kept share below 0.05 falls back to the whole reference: 0.03 returns
    // the reference, 0.05 the cut-out.
    double kept = 0;
    std::string cut = picture::cutout(reference, &kept);
    return cut.empty() || kept < 0.05 ? reference : cut;
}

// The product is a floating-point duration; the cast back to clock ticks drops the fraction, so
// shares can add up to slightly less than the total.
Duration share(Duration total, double part) {
    return std::chrono::duration_cast<Duration>(total * part);
}

// Settles the job in one locked step, so no reader sees charged pictures without their assets or a
// finished job without its results. Paths to delete are only collected inside and removed after
// the lock is released.
void finish(ServiceContext& ctx, const ImageJobPlan& plan, std::vector<Made>& made) {
    std::vector<std::filesystem::path> unused;
    ctx.state.locked([&](ServiceData& data) {
        Account& account = data.accounts.at(plan.accountId);
        JobRecord* job = findJob(account, plan.jobId);
        // The job may have ended or gone since the last stage, so this is checked again under the
        // lock; in that case nothing is charged and all its pictures are dropped.
        if (!job || !isRunning(job->status)) {
            for (Made& m : made) unused.insert(unused.end(), m.files.paths.begin(), m.files.paths.end());
            return;
        }
        const TimePoint now = ctx.state.now();
        // Only what the balance covers is delivered; the rest counts as not made.
        const std::size_t affordable =
            static_cast<std::size_t>(std::max(0, account.remaining() / price::kImage));
        // Taken before `made` is cut down, because an empty list later could mean either that
        // nothing was made or that nothing could be paid for; the error code depends on which.
        const bool engineMadeSome = !made.empty();
        // With 4 pictures made, 20 coins left and a price of 9, 20 / 9 gives 2, so two are
        // delivered and 18 coins charged. A negative balance was clamped to 0 before the cast,
        // which would otherwise turn it into a huge count.
        std::size_t keep = std::min(made.size(), affordable);
        if (keep > 0) {
            const Movement m = charge(account, price::kImage * static_cast<int>(keep), action::kProductImage,
                                      plan.idempotencyKey, now, "image_job", job->id);
            // A refused charge delivers nothing: no picture may be registered without having been
            // paid for.
            if (!m.ok) keep = 0;
        }
        // The surplus is cut from the end, so the pictures kept are the earliest in plan order.
        // Their paths must be collected before the resize discards them.
        for (std::size_t i = keep; i < made.size(); ++i)
            unused.insert(unused.end(), made[i].files.paths.begin(), made[i].files.paths.end());
        made.resize(keep);
        Json ids = Json::array();
        std::vector<std::string> newIds;
        for (const Made& m : made) {
            const ImageOutput& out = plan.outputs[m.output];
            AssetRecord asset;
            asset.id = m.assetId;
            asset.productId = plan.productId;
            asset.assetType = out.assetType;
            asset.fileName = out.fileName;
            asset.storedName = m.files.storedName;
            asset.thumbName = m.files.thumbName;
            asset.creativeGroup = out.group;
            asset.creativeRole = out.role;
            asset.creativeOrder = out.creativeOrder;
            asset.detailSequence = out.detailSequence;
            asset.detailTotal = out.detailTotal;
            asset.jobId = job->id;
            asset.createdAt = now;
            registerFiles(data, ctx, account.id, asset);
            account.assets.push_back(asset);
            ids.push_back(asset.id);
            newIds.push_back(asset.id);
        }
        if (auto project = account.imageProjects.find(plan.productId);
            project != account.imageProjects.end()) {
            // The new batch goes in front of older results while keeping its own order: {a, b}
            // before {x} gives {a, b, x}.
            auto& results = project->second.resultIds;
            results.insert(results.begin(), newIds.begin(), newIds.end());
            project->second.updatedAt = now;
        }
        if (ProductRecord* product = findProduct(account, plan.productId)) product->updatedAt = now;

        // Measured against the plan, not against what was made, so failed and unaffordable
        // pictures both lead to PARTIAL_SUCCESS.
        const int asked = static_cast<int>(plan.outputs.size());
        const int delivered = static_cast<int>(made.size());
        job->details["result_asset_ids"] = ids;
        job->successCount = delivered;
        job->progress = 100;
        job->finishedAt = now;
        if (delivered == asked) {
            job->status = "SUCCESS";
            job->currentStage = "已完成";
        } else if (delivered > 0) {
            job->status = "PARTIAL_SUCCESS";
            job->currentStage =
                "部分完成：已生成 " + std::to_string(delivered) + "/" + std::to_string(asked) + " 张";
        } else {
            job->status = "FAILED";
            if (engineMadeSome) {
                job->details["error_code"] = "INSUFFICIENT_CREDITS";
                job->details["error_message"] = "服务额度不足，本次未生成商品图。";
            } else {
                job->details["error_code"] = "GENERATION_FAILED";
                job->details["error_message"] =
                    "自研算法引擎暂时无法生成商品图，未扣除服务额度，请稍后重试。";
            }
            job->currentStage = job->details["error_message"].get<std::string>();
        }
    });
    removeFiles(unused);
}

}  // namespace

std::vector<std::pair<std::string, int>> readOutputSpecs(const Json& body) {
    std::vector<std::pair<std::string, int>> specs;
    const auto it = body.find("output_specs");
    if (it == body.end() || it->is_null()) return specs;
    if (!it->is_array())
        throw ApiError(400, "VALIDATION_ERROR", "参数 output_specs 类型不正确。",
                       Json{{"field", "output_specs"}});
    for (const Json& entry : *it) {
        if (!entry.is_object())
            throw ApiError(400, "VALIDATION_ERROR", "参数 output_specs 类型不正确。",
                           Json{{"field", "output_specs"}});
        const std::string type = requireText(entry, "image_type");
        if (!findImageType(type))
            throw ApiError(400, "VALIDATION_ERROR", "不支持的图片类型：" + type + "。",
                           Json{{"field", "output_specs"}});
        const auto count = optionalInt(entry, "count");
        if (!count || *count < 0 || *count > kMaxPerType)
            throw ApiError(400, "VALIDATION_ERROR", "每次最多生成 20 张，每种最多 12 张。",
                           Json{{"field", "output_specs"}});
        // A count of 0 is valid but adds no entry, so the result can be empty even when the
        // request listed types.
        if (*count > 0) specs.emplace_back(type, static_cast<int>(*count));
    }
    return specs;
}

std::vector<ImageOutput> planOutputs(const std::string& productName,
                                     const std::vector<std::pair<std::string, int>>& specs) {
    // The total is needed before the loop below, since each detail picture carries it from the
    // first one on.
    int detailTotal = 0;
    for (const auto& [type, count] : specs) {
        const ImageType* known = findImageType(type);
        if (known && known->detail) detailTotal += count;
    }
    std::vector<ImageOutput> outputs;
    int mainOrder = 0;
    int detailSequence = 0;
    for (const auto& [type, count] : specs) {
        const ImageType* known = findImageType(type);
        if (!known) continue;
        for (int k = 1; k <= count; ++k) {
            ImageOutput out;
            out.imageType = type;
            // Numbers restart for each spec and are left out for a single picture, while the group
            // orders run on across specs. A main type with count 2 followed by two detail types
            // with counts 1 and 2 gives creativeOrder 1, 2 and detailSequence 1, 2, 3, each of 3.
            out.role = known->label + (count > 1 ? " " + std::to_string(k) : std::string());
            out.caption = known->caption + (count > 1 ? " " + std::to_string(k) : std::string());
            out.assetType = type == "WHITE_BACKGROUND" ? "white_bg" : "generated";
            out.fileName = productName + "-" + out.role + ".png";
            if (known->detail) {
                out.group = kDetailGroup;
                out.detailSequence = ++detailSequence;
                out.detailTotal = detailTotal;
            } else {
                out.group = kMainGroup;
                out.creativeOrder = ++mainOrder;
            }
            outputs.push_back(std::move(out));
        }
    }
    return outputs;
}

ImageJobPlan startImageJob(Account& account, ImageProjectRecord& project, std::vector<ImageOutput> outputs,
                           const std::string& aspectRatio, const SceneTemplate* scene, const std::string& key,
                           TimePoint now) {
    // All checks come before the first change, so a refusal leaves account and workspace as they
    // were. This one also guards front(), which is undefined on an empty list.
    if (project.originalIds.empty()) throw ApiError(409, "ORIGINAL_REQUIRED", "请先上传一张商品原图。");
    const AssetRecord* front = findAsset(account, project.originalIds.front());
    if (!front) throw ApiError(409, "ORIGINAL_REQUIRED", "请先上传一张商品原图。");
    for (const JobRecord& job : account.jobs) {
        if (job.kind == job_kind::kProductImage && job.productId == project.productId &&
            isRunning(job.status))
            throw ApiError(409, "JOB_RUNNING", "该商品已有商品图任务进行中。");
    }

    const int count = static_cast<int>(outputs.size());
    JobRecord& job = addJob(account, job_kind::kProductImage, project.productId,
                            "商品图 · " + std::to_string(count) + " 张 · " + aspectRatio, now);
    job.outputCount = count;
    job.details["idempotency_key"] = key;
    // Requests without a key are not indexed; they would otherwise all share the entry for "".
    if (!key.empty()) account.jobsByKey[key] = job.id;
    project.latestJobId = job.id;
    project.updatedAt = now;

    const SceneTemplate& colours = scene ? *scene : defaultScene();
    ImageJobPlan plan;
    plan.accountId = account.id;
    plan.jobId = job.id;
    plan.productId = project.productId;
    plan.idempotencyKey = key;
    plan.aspectRatio = aspectRatio;
    plan.referenceName = front->storedName;
    plan.sceneTop = colours.top;
    plan.sceneBottom = colours.bottom;
    plan.outputs = std::move(outputs);
    return plan;
}

void runImageJob(ServiceContext& ctx, const ImageJobPlan& plan) {
    JobDriver driver(ctx, plan.accountId, plan.jobId);
    const Outcome outcome = ctx.engine->outcome();
    const Duration total = ctx.options.jobDuration;
    const std::size_t n = plan.outputs.size();
    // With a total of 20 s and 4 pictures: queued is 1.5 s (2 s capped), analysis 3 s, each
    // picture 3 s, and checking takes the remaining 3.5 s.
    const Duration queued = std::min<Duration>(share(total, 0.1), std::chrono::milliseconds(1500));
    const Duration analyse = share(total, 0.15);
    const Duration perPicture = n ? share(total, 0.6 / static_cast<double>(n)) : Duration::zero();
    const Duration checking = std::max<Duration>(Duration::zero(), total - queued - analyse - perPicture * n);

    std::vector<Made> made;
    // Leaves the job without publishing. The pictures so far were never registered, so deleting
    // their files is all the clean-up needed.
    const auto abandon = [&] {
        if (driver.stopping()) driver.endStopped();
        std::vector<std::filesystem::path> paths;
        for (const Made& m : made) paths.insert(paths.end(), m.files.paths.begin(), m.files.paths.end());
        removeFiles(paths);
    };

    if (!driver.queue(queued) || !driver.work("解析商品主体与参考图", 12, analyse)) return abandon();
    const std::string reference = readStoredFile(ctx, plan.accountId, plan.referenceName);
    const std::string product = productCutout(reference);

    for (std::size_t i = 0; i < n; ++i) {
        const ImageOutput& out = plan.outputs[i];
        // Multiplied before dividing to keep integer precision: 4 pictures give 35, 55, 75 and 95,
        // staying below the 97 of the last stage.
        const int progress = 15 + static_cast<int>(80 * (i + 1) / n);
        const std::string stage =
            "生成第 " + std::to_string(i + 1) + "/" + std::to_string(n) + " 张：" + out.role;
        if (!driver.work(stage, progress, perPicture)) return abandon();
        // A partial outcome loses only the last picture; with a single output that leaves none,
        // and finish marks the job FAILED.
        const bool fails = outcome == Outcome::Fail || (outcome == Outcome::Partial && i + 1 == n);
        if (fails) continue;

        picture::ProductPicture request;
        request.reference = product;
        request.aspectRatio = plan.aspectRatio;
        request.imageType = out.imageType;
        request.label = out.caption + " " + plan.aspectRatio;
        request.scene = {plan.sceneTop, plan.sceneBottom};
        request.index = static_cast<int>(i) + 1;
        const std::string png = picture::productPicture(request);
        Made m;
        m.output = i;
        m.assetId = newId("ast_");
        try {
            m.files = storePicture(ctx, plan.accountId, m.assetId, png, "png");
        } catch (const std::exception&) {
            continue;  // a picture that cannot be stored counts as not made
        }
        made.push_back(std::move(m));
    }
    if (!driver.work("质检与输出", 97, checking)) return abandon();
    // Also reached with no pictures at all, since finish is what records the failure.
    finish(ctx, plan, made);
}

}  // namespace kestrova::local
