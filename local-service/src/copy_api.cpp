// Copy plans: the list (by product or all) and generation of a new plan, charged 5 coins.

#include "catalogue.h"
#include "copy_writer.h"
#include "generation.h"
#include "job_engine.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

// Stage captions in the order they are handed to runTextJob.
const std::vector<std::string>& copyStages() {
    static const std::vector<std::string> stages{"分析商品卖点与平台风格", "撰写文案方案", "合规检查"};
    return stages;
}

// Called back by runTextJob to settle the job: charge first, then write and store the plan, then
// mark success. A failed charge therefore leaves no content behind.
void finishCopyJob(ServiceContext& ctx, Account& account, JobRecord& job, const CopyOrder& order) {
    const TimePoint now = ctx.state.now();
    // Looked up again by id, because the product may have been removed since the job was added.
    ProductRecord* product = findProduct(account, order.productId);
    // Without a product nothing is charged, and the empty Movement only fills the variable.
    const Movement m =
        product ? charge(account, price::kCopy, action::kProductCopy, order.key, now, "content", job.id)
                : Movement{};
    if (!product || !m.ok) {
        job.status = "FAILED";
        // A product that is present here means the charge failed, so the error comes from the
        // movement; otherwise the product itself is the cause.
        job.details["error_code"] = product ? m.errorCode : "PRODUCT_NOT_FOUND";
        job.details["error_message"] = product ? m.errorMessage : "商品不存在或已删除。";
        job.currentStage = job.details["error_message"].get<std::string>();
        return;
    }
    const Json content = storeContent(
        account, writeCopyPlan(*product, order.platform, order.style, order.keywords, order.direction),
        order.productId, now);
    product->updatedAt = now;
    // This id is the link through which the generate handler finds the plan when it builds its
    // answer.
    job.details["content_id"] = content["id"];
    job.status = "SUCCESS";
    job.successCount = 1;
    job.currentStage = "文案方案已生成";
}

void addCopyRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(apiPattern(wire::kCopyContentsPath),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const std::string productId = req.get_param_value("product_id");
                   const Json list = ctx.state.locked([&](ServiceData& data) {
                       Account& account = ctx.requireStudioAccount(data, req);
                       // Only a given filter is checked, so an unknown product is refused, while a
                       // missing or empty product_id lists every plan.
                       if (!productId.empty()) requireProduct(account, productId);
                       Json rows = Json::array();
                       // Walks the stored contents from back to front, so the last one stored
                       // comes first.
                       for (auto it = account.contents.rbegin(); it != account.contents.rend(); ++it) {
                           if (productId.empty() || it->value("product_id", "") == productId)
                               rows.push_back(*it);
                       }
                       return rows;
                   });
                   sendData(res, list);
               });

    // Answers when the plan is written; a repeated key answers with the first plan, charged once.
    server.Post(apiPattern(wire::kCopyGeneratePath), [&ctx](const httplib::Request& req,
                                                            httplib::Response& res) {
        // Checks the account before the body is parsed, so a caller without one is turned away
        // first. The account is fetched again below because the lock ends with this call.
        ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const std::string productId = requireText(body, "product_id");
        std::string platform = optionalText(body, "platform");
        if (platform.empty()) platform = "general";
        const std::string key = requireText(body, "idempotency_key");
        const std::string direction = trim(optionalText(body, "custom_direction"));
        const std::string style = trim(optionalText(body, "style"));
        const std::string keywords = trim(optionalText(body, "keywords"));

        // The id is carried out of the lock instead of the Account reference; later steps look the
        // account up again.
        std::string accountId;
        bool isNew = false;
        // Key lookup, checks and job creation share one lock, so two requests with the same key
        // cannot both add a job.
        const std::string jobId = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            accountId = account.id;
            // Comes before the product and balance checks, so a retry finds its job even if the
            // coins have since been spent. isNew stays false and nothing is started.
            if (auto earlier = jobForKey(account, key, job_kind::kProductCopy)) return *earlier;
            requireFreshKey(account, key);
            const ProductRecord& product = requireProduct(account, productId);
            // Refuses early but takes no coins. The charge happens in finishCopyJob, which handles
            // a balance that has dropped in the meantime.
            requireBalance(account, price::kCopy);
            JobRecord& job = addJob(account, job_kind::kProductCopy, product.id,
                                    "文案方案 · " + platformLabel(platform) + " · " +
                                        (style.empty() ? std::string("内容种草") : style),
                                    ctx.state.now());
            job.outputCount = 1;
            job.details["idempotency_key"] = key;
            // Must be set under the same lock as addJob, or a repeat could slip in between and
            // start a second job.
            account.jobsByKey[key] = job.id;
            isNew = true;
            return job.id;
        });

        if (isNew) {
            const CopyOrder order{productId, platform, style, keywords, direction, key};
            // The callback captures order, a local of this block, by reference, so it has to run
            // before runTextJob returns. A quarter of the job duration is used: 8 seconds become
            // 2.
            runTextJob(ctx, accountId, jobId, copyStages(), ctx.options.jobDuration / 4,
                       [&](Account& account, JobRecord& job) { finishCopyJob(ctx, account, job, order); });
        } else {
            // The request that created the job does the work; a repeat only waits for it to end.
            waitForJobEnd(ctx, accountId, jobId);
        }

        // New and repeated requests both build their answer from the stored job, under a fresh
        // lock.
        const Json answer = ctx.state.locked([&](ServiceData& data) {
            Account& account = data.accounts.at(accountId);
            const JobRecord* job = &succeededJob(account, jobId);
            // May be null if the plan is no longer stored; the answer then has null content and
            // the platform from this request. Otherwise the plan's own platform is used, so a
            // repeat that names another platform still reports the first one.
            const Json* content = findContent(account, job->details.value("content_id", ""));
            return Json{{"id", job->id},
                        {"product_id", job->productId},
                        {"status", job->status},
                        {"current_stage", job->currentStage},
                        {"platform", content ? content->value("platform", platform) : platform},
                        {"public_engine_name", kEngineName},
                        {"content", content ? *content : Json(nullptr)}};
        });
        sendData(res, answer);
    });
}

}  // namespace kestrova::local
