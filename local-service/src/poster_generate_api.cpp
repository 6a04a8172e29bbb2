// Poster generation: POST poster-editor/drafts/D/generate draws the poster of a draft around a product
// picture, charges 9 coins and answers when its job has ended; a repeated key answers "deduplicated".

#include "catalogue.h"
#include "file_store.h"
#include "job_engine.h"
#include "picture_maker.h"
#include "posters.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

using Duration = std::chrono::steady_clock::duration;

// Copies of everything the job needs, taken while the state is locked. runPosterJob then works
// from the plan alone, so no reference into the account has to outlive that lock.
struct PosterPlan {
    std::string accountId;
    std::string jobId;
    std::string draftId;
    std::string productId;
    std::string productName;
    // The request's idempotency key. runPosterJob hands it to the charge, so the coins are booked
    // under the same key that finds the job again.
    std::string key;
    std::string sourceName;
    // Its `reference` stays empty in the request handler. runPosterJob sets it once the source
    // bytes are loaded.
    picture::Poster poster;
};

// The caption is drawn with the pixel font, which has A-Z but no Chinese characters, hence
// capitals in English. A type not tested here, "new_product" included, gets "NEW ARRIVAL".
std::string captionFor(const std::string& posterType) {
    if (posterType == "promotion") return "HOT SALE";
    if (posterType == "campaign") return "CAMPAIGN";
    return "NEW ARRIVAL";
}

// Runs on the thread of the calling request. It draws and stores the files first, then charges and
// registers them in a single update, so a poster that could not be made costs nothing. Files that
// no asset record took over are removed on the way out.
void runPosterJob(ServiceContext& ctx, PosterPlan plan) {
    JobDriver driver(ctx, plan.accountId, plan.jobId);
    const Outcome outcome = ctx.engine->outcome();
    const Duration total = ctx.options.jobDuration;
    // A tenth of the total, at most 1.5 s. With a total of 20 s the queue takes 1.5 s instead of 2
    // s, the first stage 6 s and the rendering stage the remaining 12.5 s, so the three still add
    // up to the total.
    const Duration queued = std::min<Duration>(total / 10, std::chrono::milliseconds(1500));
    // Used when a stage returns false. Only a job that is being stopped still has to be ended
    // here; otherwise the job is left as it is.
    const auto stop = [&] {
        if (driver.stopping()) driver.endStopped();
    };
    if (!driver.queue(queued) || !driver.work("分析商品与海报文案", 30, total * 3 / 10)) return stop();

    const std::string source = readStoredFile(ctx, plan.accountId, plan.sourceName);
    double kept = 0;
    const std::string cut = picture::cutout(source, &kept);
    // A cutout that kept less than 5% of the pixels has probably lost the product, so the original
    // picture is used; at 0.05 exactly the cutout is taken. The view points into `source` or
    // `cut`, so both must stay alive until picture::poster has returned.
    plan.poster.reference = cut.empty() || kept < 0.05 ? std::string_view(source) : std::string_view(cut);
    StoredPicture files;
    // Chosen before drawing because the stored files and the later asset record must carry the
    // same id.
    const std::string assetId = newId("ast_");
    // With another outcome nothing is stored and `files.storedName` stays empty, which the update
    // below reads as a failed generation.
    if (outcome == Outcome::Success)
        files = storePicture(ctx, plan.accountId, assetId, picture::poster(plan.poster), "png");
    // The time left after the queue and the first stage. The files already exist at this point, so
    // leaving early has to delete them.
    if (!driver.work("整图设计与光影渲染", 95, total - queued - total * 3 / 10)) {
        removeFiles(files.paths);
        return stop();
    }

    // Becomes true once the asset record owns the files. Each earlier return from the update
    // leaves it false, and the files are deleted at the end.
    bool used = false;
    driver.update([&](ServiceData& data, Account& account, JobRecord& job) {
        // The job may have ended between the last stage and this update. Its final status then
        // stands, and nothing is charged or registered.
        if (!isRunning(job.status)) return;
        const TimePoint now = ctx.state.now();
        job.progress = 100;
        job.finishedAt = now;
        // Progress and finish time are already set, so a failure only adds the status, the code
        // and the message. The message doubles as the stage text.
        const auto fail = [&](const std::string& code, const std::string& message) {
            job.status = "FAILED";
            job.details["error_code"] = code;
            job.details["error_message"] = message;
            job.currentStage = message;
        };
        if (files.storedName.empty())
            return fail("GENERATION_FAILED", "自研算法引擎暂时无法生成海报，未扣除服务额度，请稍后重试。");
        // The balance was checked when the job was created but may have dropped since, so the
        // charge can still fail. It comes before the asset is registered, which keeps an unpaid
        // poster out of the account.
        const Movement m =
            charge(account, price::kPoster, action::kPosterImage, plan.key, now, "poster", plan.draftId);
        if (!m.ok) return fail(m.errorCode, m.errorMessage);

        AssetRecord asset;
        asset.id = assetId;
        asset.productId = plan.productId;
        asset.assetType = "poster";
        asset.fileName = plan.productName + "-算法海报.png";
        asset.storedName = files.storedName;
        asset.thumbName = files.thumbName;
        asset.jobId = job.id;
        asset.createdAt = now;
        registerFiles(data, ctx, account.id, asset);
        account.assets.push_back(asset);
        used = true;
        for (PosterDraftRecord& d : account.posterDrafts) {
            // If the draft was deleted in the meantime no entry matches; the poster is still kept
            // as an asset and the job succeeds.
            if (d.id != plan.draftId) continue;
            d.previewAssetId = asset.id;
            d.exportAssetId = asset.id;
            d.updatedAt = now;
        }
        if (ProductRecord* product = findProduct(account, plan.productId)) product->updatedAt = now;
        job.details["asset_id"] = asset.id;
        job.status = "SUCCESS";
        job.successCount = 1;
        job.currentStage = "海报已生成";
    });
    if (!used) removeFiles(files.paths);
}

}  // namespace

void addPosterGenerateRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Post(
        apiPattern(std::string(wire::kPosterDraftsPath) + "/{id}/" + wire::kGenerateSuffix),
        [&ctx](const httplib::Request& req, httplib::Response& res) {
            const std::string draftId = req.matches[1];
            // Checks the token alone, before the body is read, so a signed-out caller gets the 401
            // and not a complaint about the body. The account is looked up again later because
            // this lock is released.
            ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
            const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
            const std::string sourceId = requireText(body, "source_asset_id");
            const std::string key = requireText(body, "idempotency_key");

            std::string accountId;
            bool repeated = false;
            std::optional<PosterPlan> plan;
            const std::string jobId = ctx.state.locked([&](ServiceData& data) {
                Account& account = ctx.requireStudioAccount(data, req);
                accountId = account.id;
                // The lookup comes before the balance check, so repeating a finished request works
                // even when its own charge used up the coins.
                if (const auto known = account.jobsByKey.find(key); known != account.jobsByKey.end()) {
                    const JobRecord* earlier = findJob(account, known->second);
                    // A key counts as a repeat only for a poster job of this same draft. Sent for
                    // another draft, it is refused instead of answering with the wrong poster.
                    if (!earlier || earlier->kind != job_kind::kPoster ||
                        earlier->details.value("draft_id", "") != draftId)
                        throw ApiError(409, "IDEMPOTENCY_CONFLICT", "该幂等键已用于其他操作。");
                    repeated = true;
                    return known->second;
                }
                requireFreshKey(account, key);
                const PosterDraftRecord& draft = requireDraft(account, draftId);
                const AssetRecord& source = requireAsset(account, sourceId);
                const ProductRecord& product = requireProduct(account, draft.productId);
                // Takes no coins; it turns the request away before a job is created. The charge
                // itself follows in runPosterJob.
                requireBalance(account, price::kPoster);

                const PosterTemplate* t = findPosterTemplate(draft.templateId);
                JobRecord& job = addJob(account, job_kind::kPoster, product.id,
                                        "海报 · " + (t ? t->name : std::string("算法海报")), ctx.state.now());
                job.outputCount = 1;
                job.details["draft_id"] = draftId;
                job.details["source_asset_id"] = sourceId;
                // Stored under the same lock as the job, so a second request with this key finds
                // the job and waits for it instead of starting another.
                account.jobsByKey[key] = job.id;

                PosterPlan p;
                p.accountId = account.id;
                p.jobId = job.id;
                p.draftId = draftId;
                p.productId = product.id;
                p.productName = product.name;
                p.key = key;
                p.sourceName = source.storedName;
                p.poster.posterType = t ? t->posterType : "new_product";
                const auto direction = draft.canvasSchema.find("visual_direction");
                if (direction != draft.canvasSchema.end() && direction->is_string())
                    p.poster.visualDirection = direction->get<std::string>();
                p.poster.caption = captionFor(p.poster.posterType);
                // Set only for a new job; an empty plan later means that another request runs the
                // job and this one waits.
                plan = std::move(p);
                return job.id;
            });

            if (plan) {
                runPosterJob(ctx, std::move(*plan));
            } else {
                waitForJobEnd(ctx, accountId, jobId);
            }

            const Json answer = ctx.state.locked([&](ServiceData& data) {
                // Looked up afresh by id, since references from the earlier lock may no longer be
                // valid.
                Account& account = data.accounts.at(accountId);
                const JobRecord* job = &succeededJob(account, jobId);
                const AssetRecord* asset = findAsset(account, job->details.value("asset_id", ""));
                // The draft is read after the job has ended, so it already carries the new preview
                // and export ids. A repeat reports 0 coins, the first request the poster price.
                return Json{{"poster", posterDraftJson(requireDraft(account, draftId))},
                            {"asset", asset ? assetJson(*asset) : Json::object()},
                            {"deduplicated", repeated},
                            {"quota_consumed", repeated ? 0 : price::kPoster}};
            });
            sendData(res, answer);
        });
}

}  // namespace kestrova::local
