// Batch runs: one action (IMAGE or COPY) for several products, executed product by product on a
// background thread. A product that cannot be done becomes a failed item with its reason.

#include <algorithm>

#include "catalogue.h"
#include "generation.h"
#include "job_engine.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// What one image item makes when the run names no counts.
const std::vector<std::pair<std::string, int>>& defaultBatchSpecs() {
    // Makes 1 + 1 + 2 = 4 images per product. Static, because callers get a reference to it.
    static const std::vector<std::pair<std::string, int>> specs{
        {"WHITE_BACKGROUND", 1}, {"LIFESTYLE_SCENE", 1}, {"SELLING_POINT", 2}};
    return specs;
}

// Counts pictures, not types: the default specs have three entries but give 4. The price check
// uses this, so the defaults must be filled in before it is called.
int imagesPerItem(const BatchRunRecord& run) {
    int total = 0;
    for (const auto& [type, count] : run.outputSpecs) total += count;
    return total;
}

// Searches only the given account, so a run of another account answers 404 like one that does not
// exist. The reference points into batchRuns and must not be kept past the lock, under which other
// requests append runs.
BatchRunRecord& requireRun(Account& account, const std::string& id) {
    for (BatchRunRecord& run : account.batchRuns) {
        if (run.id == id) return run;
    }
    throw ApiError(404, "BATCH_RUN_NOT_FOUND", "批量任务不存在。");
}

// Works out the counts and the progress from the items on each call, so they cannot drift from the
// item states. It also reads the account's jobs, so the caller must hold the state lock.
Json batchRunJson(const Account& account, const BatchRunRecord& run) {
    int success = 0;
    int failed = 0;
    int progressSum = 0;
    Json items = Json::array();
    for (const BatchItemRecord& item : run.items) {
        // Cancelled items are in neither count, so the two need not add up to the total.
        if (item.status == "SUCCESS" || item.status == "PARTIAL_SUCCESS") ++success;
        if (item.status == "FAILED") ++failed;
        // A finished item counts as 100 even when it failed: progress measures how much work is
        // left, not how well it went.
        int itemProgress = isRunning(item.status) ? 0 : 100;
        if (item.status == "PROCESSING") {
            for (const JobRecord& job : account.jobs) {
                if (job.id == item.jobId) itemProgress = job.progress;
            }
        }
        progressSum += itemProgress;
        Json row{{"product_id", item.productId}, {"product_name", item.productName}, {"status", item.status}};
        if (!item.errorMessage.empty()) row["error_message"] = item.errorMessage;
        if (!item.jobId.empty()) row["job_id"] = item.jobId;
        items.push_back(std::move(row));
    }
    const int total = static_cast<int>(run.items.size());
    return Json{{"id", run.id},
                {"operation", run.operation},
                {"status", run.status},
                {"progress", total ? progressSum / total : 100},
                {"total_count", total},
                {"success_count", success},
                {"failed_count", failed},
                {"current_stage", run.currentStage},
                {"platform", run.platform},
                {"created_at", isoTime(run.createdAt)},
                {"items", std::move(items)}};
}

// Starts the item's job under the lock, or fails the item with its reason.
struct ItemStart {
    // At most one of image and copy is set. An empty jobId means that no job was started.
    std::optional<ImageJobPlan> image;
    std::optional<CopyOrder> copy;
    std::string jobId;
};

// Only prepares the work, since it runs under the lock: it checks the product and balance, adds
// the job and marks the item. The caller runs the returned plan after releasing the lock. An
// ApiError becomes the item's failure reason, so one bad product does not end the run; other
// exceptions pass through.
ItemStart startItem(ServiceContext& ctx, Account& account, BatchRunRecord& run, BatchItemRecord& item) {
    ItemStart start;
    const TimePoint now = ctx.state.now();
    // Gives each job a key of its own within the run: run key k and product p1 make k:p1.
    const std::string key = run.idempotencyKey + ":" + item.productId;
    try {
        if (run.operation == "IMAGE") {
            const auto project = account.imageProjects.find(item.productId);
            if (project == account.imageProjects.end() || project->second.originalIds.empty())
                throw ApiError(409, "ORIGINAL_REQUIRED", "该商品还没有商品原图，请先上传至少一张原图。");
            std::vector<ImageOutput> outputs = planOutputs(item.productName, run.outputSpecs);
            // The whole run was checked when it was created, but earlier items and other jobs may
            // have used up the balance since, so each item is checked again. The price follows the
            // number of planned outputs, which is why planning comes first.
            requireBalance(account, price::kImage * static_cast<int>(outputs.size()));
            const SceneTemplate* scene = project->second.sceneTemplateId
                                             ? findSceneTemplate(*project->second.sceneTemplateId)
                                             : nullptr;
            start.image =
                startImageJob(account, project->second, std::move(outputs), run.aspectRatio, scene, key, now);
            start.jobId = start.image->jobId;
        } else {
            requireProduct(account, item.productId);
            requireBalance(account, price::kCopy);
            JobRecord& job = addJob(account, job_kind::kProductCopy, item.productId,
                                    "批量文案 · " + platformLabel(run.platform), now);
            job.outputCount = 1;
            // startImageJob is handed the key in the other branch; here the job is entered under
            // it directly.
            account.jobsByKey[key] = job.id;
            start.copy = CopyOrder{item.productId, run.platform, run.copyStyle, run.keywords, "", key};
            start.jobId = job.id;
        }
        item.status = "PROCESSING";
        item.jobId = start.jobId;
    } catch (const ApiError& e) {
        item.status = "FAILED";
        item.errorMessage = e.what();
    }
    return start;
}

// Settles the run after the last item, or early when the service stops.
void finishRun(BatchRunRecord& run, TimePoint now, bool stopping) {
    int success = 0;
    int failed = 0;
    for (BatchItemRecord& item : run.items) {
        // No thread will return to these items, so they are failed here rather than left looking
        // active.
        if (stopping && isRunning(item.status)) {
            item.status = "FAILED";
            item.errorMessage = "服务已停止，该商品未完成。";
        }
        if (item.status == "SUCCESS" || item.status == "PARTIAL_SUCCESS") ++success;
        if (item.status == "FAILED") ++failed;
    }
    run.finishedAt = now;
    // A cancelled run keeps the status and stage set by the cancel request, but still gets its
    // finish time above.
    if (run.cancelled) return;
    const bool allDone = success == static_cast<int>(run.items.size());
    // Two successes out of three give PARTIAL_SUCCESS, none gives FAILED. Partly done items were
    // counted as successes, so a run made up only of those still ends as SUCCESS.
    run.status = allDone ? "SUCCESS" : success > 0 ? "PARTIAL_SUCCESS" : "FAILED";
    run.currentStage =
        stopping ? "服务已停止"
                 : "已完成：" + std::to_string(success) + " 成功，" + std::to_string(failed) + " 失败";
}

// Works through the items one at a time on the background thread. Each step takes the lock anew
// and looks the account and run up by id, so no reference is held while other requests change the
// data. The jobs themselves run between those steps, without the lock, which lets clients poll and
// cancel meanwhile.
void runBatch(ServiceContext& ctx, const std::string& accountId, const std::string& runId) {
    const auto locked = [&](auto&& f) {
        return ctx.state.locked([&](ServiceData& data) {
            Account& account = data.accounts.at(accountId);
            return f(account, requireRun(account, runId));
        });
    };
    // The items are complete before the run is stored, so their number can be read once.
    const std::size_t count = locked([](Account&, BatchRunRecord& run) { return run.items.size(); });
    for (std::size_t i = 0; i < count && !ctx.engine->stopping(); ++i) {
        const ItemStart start = locked([&](Account& account, BatchRunRecord& run) {
            BatchItemRecord& item = run.items[i];
            // A cancel may have arrived while the previous item was running. The empty start makes
            // the loop pass over this item and leaves its status alone.
            if (run.cancelled || item.status != "PENDING") return ItemStart{};
            run.status = "PROCESSING";
            run.currentStage = "正在处理：" + item.productName + "（" + std::to_string(i + 1) + "/" +
                               std::to_string(run.items.size()) + "）";
            return startItem(ctx, account, run, item);
        });
        if (start.image) {
            runImageJob(ctx, *start.image);
        } else if (start.copy) {
            const CopyOrder order = *start.copy;
            // Text jobs get half the time of the configured job duration: the default 8000 ms
            // becomes 4000 ms.
            runTextJob(ctx, accountId, start.jobId, copyStages(), ctx.options.jobDuration / 2,
                       [&](Account& account, JobRecord& job) { finishCopyJob(ctx, account, job, order); });
        }
        // Either the item was skipped or startItem refused it and has already recorded the reason,
        // so there is no result to copy.
        if (start.jobId.empty()) continue;
        locked([&](Account& account, BatchRunRecord& run) {
            BatchItemRecord& item = run.items[i];
            const JobRecord* job = findJob(account, start.jobId);
            // The item keeps its running status here, and finishRun then turns it into a failed
            // one.
            if (!job || isRunning(job->status)) return 0;  // the service is stopping
            // The job's final status becomes the item's, even if the run was cancelled while the
            // job was under way.
            item.status = job->status;
            if (job->status == "CANCELLED") item.errorMessage = "任务已取消，未扣除服务额度。";
            if (job->status == "FAILED")
                item.errorMessage = job->details.value("error_message", "生成失败。");
            return 0;
        });
    }
    const bool stopping = ctx.engine->stopping();
    locked([&](Account&, BatchRunRecord& run) {
        finishRun(run, ctx.state.now(), stopping);
        return 0;
    });
}

}  // namespace

void addBatchRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(apiPattern(wire::kBatchRunsPath), [&ctx](const httplib::Request& req, httplib::Response& res) {
        const Json list = ctx.state.locked([&](ServiceData& data) {
            const Account& account = ctx.requireStudioAccount(data, req);
            Json rows = Json::array();
            // New runs are appended, so walking backwards lists the newest first.
            for (auto it = account.batchRuns.rbegin(); it != account.batchRuns.rend(); ++it)
                rows.push_back(batchRunJson(account, *it));
            return rows;
        });
        sendPolledData(req, res, list, ctx.options.validators);
    });

    // Answers at once with the PENDING run; a repeated key answers with the first run.
    server.Post(apiPattern(wire::kBatchRunsPath), [&ctx](const httplib::Request& req,
                                                         httplib::Response& res) {
        // Checked before the body is parsed, so a caller who is not signed in gets that answer and
        // not a validation error. The account is looked up again below because no reference may
        // outlive this lock.
        ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        BatchRunRecord run;
        run.operation = requireText(body, "operation");
        if (run.operation != "IMAGE" && run.operation != "COPY") {
            throw ApiError(400, "VALIDATION_ERROR", "不支持的批量操作：" + run.operation + "。",
                           Json{{"field", "operation"}});
        }
        std::vector<std::string> productIds;
        for (const std::string& id : optionalTextList(body, "product_ids")) {
            // Keeps the first of each id in the order given: a, b, a becomes a, b. A repeated
            // product would count twice in the price, and its two jobs would share one key.
            if (std::find(productIds.begin(), productIds.end(), id) == productIds.end())
                productIds.push_back(id);
        }
        if (productIds.empty())
            throw ApiError(400, "VALIDATION_ERROR", "请至少选择一个商品。", Json{{"field", "product_ids"}});
        run.platform = optionalText(body, "platform");
        if (run.platform.empty()) run.platform = "general";
        const std::string aspect = optionalText(body, "aspect_ratio");
        if (!aspect.empty() && !isAspectRatio(aspect)) {
            throw ApiError(400, "VALIDATION_ERROR", "不支持的画面比例：" + aspect + "。",
                           Json{{"field", "aspect_ratio"}});
        }
        if (!aspect.empty()) run.aspectRatio = aspect;
        run.idempotencyKey = requireText(body, "idempotency_key");
        run.outputSpecs = readOutputSpecs(body);
        if (run.outputSpecs.empty()) run.outputSpecs = defaultBatchSpecs();
        run.copyStyle = trim(optionalText(body, "copy_style"));
        run.keywords = trim(optionalText(body, "keywords"));

        std::string accountId;
        bool isNew = false;
        const Json answer = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            accountId = account.id;
            // The lookup and the storing of the key below share one lock, so two requests with the
            // same key cannot both create a run. The products and options of the repeated request
            // are ignored.
            if (const auto known = account.batchRunsByKey.find(run.idempotencyKey);
                known != account.batchRunsByKey.end()) {
                return batchRunJson(account, requireRun(account, known->second));
            }
            for (const std::string& id : productIds) {
                // An unknown product throws before anything is stored, so the whole request is
                // refused and the key stays free for another try.
                const ProductRecord& product = requireProduct(account, id);
                run.items.push_back(BatchItemRecord{product.id, product.name, "PENDING", {}, {}});
            }
            // The full price is checked up front: three products with the default 4 images need 12
            // times price::kImage.
            const int perItem = run.operation == "IMAGE" ? price::kImage * imagesPerItem(run) : price::kCopy;
            requireBalance(account, perItem * static_cast<int>(run.items.size()));
            run.id = newId("bat_");
            run.currentStage = "排队中";
            run.createdAt = ctx.state.now();
            account.batchRunsByKey[run.idempotencyKey] = run.id;
            account.batchRuns.push_back(run);
            isNew = true;
            return batchRunJson(account, account.batchRuns.back());
        });
        // The thread is started once the lock is released and the run is stored, so runBatch finds
        // it by id. A repeated key leaves isNew false and starts no second thread.
        if (isNew) {
            const std::string runId = answer["id"];
            if (!ctx.engine->spawn([&ctx, accountId, runId] { runBatch(ctx, accountId, runId); }))
                throw ApiError(503, "SERVICE_STOPPING", "服务正在停止，请稍后重试。");
        }
        sendData(res, answer);
    });

    // Items not started yet are cancelled; an item already running finishes.
    server.Post(apiPattern(std::string(wire::kBatchRunsPath) + "/{id}/" + wire::kCancelSuffix),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const std::string id = req.matches[1];
                    const Json run = ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        BatchRunRecord& r = requireRun(account, id);
                        if (!isRunning(r.status))
                            throw ApiError(409, "BATCH_RUN_FINISHED", "批量任务已结束，无法取消。");
                        // runBatch reads this flag before starting each item, and finishRun reads
                        // it to leave the CANCELLED status in place.
                        r.cancelled = true;
                        r.status = "CANCELLED";
                        r.currentStage = "已取消未开始项";
                        for (BatchItemRecord& item : r.items) {
                            if (item.status == "PENDING") {
                                item.status = "CANCELLED";
                                item.errorMessage = "已取消";
                            }
                        }
                        return batchRunJson(account, r);
                    });
                    sendData(res, run);
                });
}

}  // namespace kestrova::local
