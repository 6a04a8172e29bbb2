// Poster drafts (list, create, update) and poster copy. Poster generation is in poster_generate_api.cpp.

#include "catalogue.h"
#include "copy_writer.h"
#include "job_engine.h"
#include "posters.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

// The one place that gives a draft its JSON form, used by the list, create, update and generate
// answers, so a field changed here changes in all four.
Json posterDraftJson(const PosterDraftRecord& draft) {
    Json row{{"id", draft.id},
             {"product_id", draft.productId},
             {"template_id", draft.templateId},
             {"name", draft.name},
             {"canvas_schema", draft.canvasSchema}};
    // The three linked ids are left out when unset, so a client tests for the key and does not
    // meet an empty id.
    if (!draft.sourceContentId.empty()) row["source_content_id"] = draft.sourceContentId;
    if (!draft.previewAssetId.empty()) row["preview_asset_id"] = draft.previewAssetId;
    if (!draft.exportAssetId.empty()) row["export_asset_id"] = draft.exportAssetId;
    // The size comes from the template and not from the canvas schema. A template id that is no
    // longer known falls back to 1080 × 1440, the 3:4 format.
    const PosterTemplate* t = findPosterTemplate(draft.templateId);
    row["width"] = t ? t->width : 1080;
    row["height"] = t ? t->height : 1440;
    row["created_at"] = isoTime(draft.createdAt);
    row["updated_at"] = isoTime(draft.updatedAt);
    return row;
}

// Returns the stored draft itself, so changes through the reference are changes to the account.
// Use it only while the lock is held, and not after adding to `posterDrafts`, which may move the
// entries.
PosterDraftRecord& requireDraft(Account& account, const std::string& id) {
    for (PosterDraftRecord& d : account.posterDrafts) {
        if (d.id == id) return d;
    }
    throw ApiError(404, "DRAFT_NOT_FOUND", "海报草稿不存在或已删除。");
}

namespace {

// Stage texts shown in turn while a copy job runs. The list is built on the first call and shared
// afterwards, so the returned reference stays valid for the whole run.
const std::vector<std::string>& posterCopyStages() {
    static const std::vector<std::string> stages{"理解商品与海报类型", "撰写海报文案"};
    return stages;
}

// Body fields shared by create and update, checked before anything changes.
struct DraftFields {
    std::string templateId;
    std::string name;
    // Always a JSON object once readDraftFields has returned; its contents are stored unchecked by
    // this code.
    Json canvasSchema;
    // Empty means the draft is linked to no copy plan.
    std::string sourceContentId;
};

// Works on the body alone and needs no lock. It throws at the first bad field, and the template
// lookup comes last, so a malformed body is answered with 400 before an unknown template gives
// 404.
DraftFields readDraftFields(const Json& body) {
    DraftFields f;
    f.templateId = requireText(body, "template_id");
    f.name = trim(requireText(body, "name"));
    const auto schema = body.find("canvas_schema");
    if (schema == body.end() || !schema->is_object()) {
        throw ApiError(400, "VALIDATION_ERROR", "参数 canvas_schema 类型不正确。",
                       Json{{"field", "canvas_schema"}});
    }
    f.canvasSchema = *schema;
    f.sourceContentId = optionalText(body, "source_content_id");
    if (!findPosterTemplate(f.templateId)) throw ApiError(404, "TEMPLATE_NOT_FOUND", "海报类型不存在。");
    return f;
}

// An empty id passes because the link is optional. It reads the account's contents, so the caller
// must hold the state lock.
void checkSourceContent(const Account& account, const std::string& id) {
    if (!id.empty() && !findContent(account, id))
        throw ApiError(404, "CONTENT_NOT_FOUND", "文案方案不存在或已删除。");
}

}  // namespace

// Defined in poster_generate_api.cpp and declared here because addPosterRoutes, at its end,
// registers that route together with its own.
void addPosterGenerateRoutes(httplib::Server& server, ServiceContext& ctx);

void addPosterRoutes(httplib::Server& server, ServiceContext& ctx) {
    // The product's drafts, the most recently saved first.
    server.Get(
        apiPattern(wire::kPosterDraftsPath), [&ctx](const httplib::Request& req, httplib::Response& res) {
            const std::string productId = req.get_param_value("product_id");
            const Json list = ctx.state.locked([&](ServiceData& data) {
                Account& account = ctx.requireStudioAccount(data, req);
                // A missing parameter arrives as an empty string. It is refused only after the
                // token check, so a signed-out caller gets the 401 first.
                if (productId.empty()) {
                    throw ApiError(400, "VALIDATION_ERROR", "缺少必填参数 product_id。",
                                   Json{{"field", "product_id"}});
                }
                requireProduct(account, productId);
                // Pointers avoid copying whole canvas schemas for the sort. They are good only
                // because the lock is held until the rows are built.
                std::vector<const PosterDraftRecord*> drafts;
                for (const PosterDraftRecord& d : account.posterDrafts) {
                    if (d.productId == productId) drafts.push_back(&d);
                }
                // Drafts saved at the same moment keep their stored order. Times 10:00, 10:05 and
                // 10:00 come out as second, first, third.
                std::stable_sort(drafts.begin(), drafts.end(),
                                 [](const auto* a, const auto* b) { return a->updatedAt > b->updatedAt; });
                Json rows = Json::array();
                for (const PosterDraftRecord* d : drafts) rows.push_back(posterDraftJson(*d));
                return rows;
            });
            sendData(res, list);
        });

    server.Post(apiPattern(wire::kPosterDraftsPath),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    // Token check before the body is parsed; its result is dropped because the
                    // lock ends here.
                    ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                    const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
                    const std::string productId = requireText(body, "product_id");
                    DraftFields f = readDraftFields(body);
                    const Json draft = ctx.state.locked([&](ServiceData& data) {
                        // The token is checked again because time has passed since the first
                        // check, and the account reference has to be taken under this lock.
                        Account& account = ctx.requireStudioAccount(data, req);
                        requireProduct(account, productId);
                        // Both checks come before the draft is built, so a refused request adds
                        // nothing to the account.
                        checkSourceContent(account, f.sourceContentId);
                        PosterDraftRecord d;
                        d.id = newId("pst_");
                        d.productId = productId;
                        d.templateId = f.templateId;
                        d.name = f.name;
                        d.canvasSchema = std::move(f.canvasSchema);
                        d.sourceContentId = f.sourceContentId;
                        // One clock reading for both fields, so a draft that was never changed has
                        // equal times.
                        d.createdAt = d.updatedAt = ctx.state.now();
                        account.posterDrafts.push_back(std::move(d));
                        // `d` has been moved from by now, so the answer is built from the stored
                        // entry.
                        return posterDraftJson(account.posterDrafts.back());
                    });
                    sendData(res, draft);
                });

    // Replaces the draft's design; a missing "source_content_id" unlinks the copy plan.
    server.Put(apiPattern(std::string(wire::kPosterDraftsPath) + "/{id}"),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const std::string id = req.matches[1];
                   ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                   const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
                   // Update needs the same complete set of fields as create: leaving out the name
                   // or the schema is an error and does not mean "keep the old one".
                   DraftFields f = readDraftFields(body);
                   const std::string posterCopy = optionalText(body, "poster_copy");
                   const Json draft = ctx.state.locked([&](ServiceData& data) {
                       Account& account = ctx.requireStudioAccount(data, req);
                       PosterDraftRecord& d = requireDraft(account, id);
                       // The last check that can refuse the request. It stands before the first
                       // assignment, so a failed update leaves the draft exactly as it was.
                       checkSourceContent(account, f.sourceContentId);
                       // Product, creation time and the preview and export ids are not touched:
                       // the draft goes on showing its last generated poster until a new one is
                       // made.
                       d.templateId = f.templateId;
                       d.name = f.name;
                       d.canvasSchema = std::move(f.canvasSchema);
                       d.posterCopy = posterCopy;
                       d.sourceContentId = f.sourceContentId;
                       d.updatedAt = ctx.state.now();
                       return posterDraftJson(d);
                   });
                   sendData(res, draft);
               });

    // A poster copy plan, charged 3 coins; a repeated key answers with the first plan.
    server.Post(apiPattern(wire::kPosterCopyPath), [&ctx](const httplib::Request& req,
                                                          httplib::Response& res) {
        ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const std::string productId = requireText(body, "product_id");
        const std::string posterType = optionalText(body, "poster_type");
        const std::string direction = optionalText(body, "visual_direction");
        const std::string key = requireText(body, "idempotency_key");

        std::string accountId;
        // Tells the request that created the job, and therefore has to run it, from a repeat that
        // only waits for it.
        bool isNew = false;
        const std::string jobId = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            accountId = account.id;
            // A known key returns before the product and balance checks, so a repeat still gets
            // its answer after the coins are spent. The other body fields of a repeat are not
            // compared with the first request.
            if (auto earlier = jobForKey(account, key, job_kind::kPosterCopy)) return *earlier;
            requireFreshKey(account, key);
            const ProductRecord& product = requireProduct(account, productId);
            requireBalance(account, price::kPosterCopy);
            JobRecord& job = addJob(account, job_kind::kPosterCopy, product.id, "海报文案", ctx.state.now());
            // Replaces the general title given to addJob with one that names the product.
            job.name = product.name + " · 海报文案生成";
            job.outputCount = 1;
            // Recorded under the lock that created the job, so two simultaneous requests with one
            // key cannot both start one.
            account.jobsByKey[key] = job.id;
            isNew = true;
            return job.id;
        });

        if (isNew) {
            // Copy takes a quarter of the configured job time: 5 s when pictures take 20 s. The
            // callback gets the account and job handed in and looks the product up again, as it
            // may have been deleted meanwhile.
            runTextJob(ctx, accountId, jobId, posterCopyStages(), ctx.options.jobDuration / 4,
                       [&](Account& account, JobRecord& job) {
                           ProductRecord* product = findProduct(account, productId);
                           const Movement m = charge(account, price::kPosterCopy, action::kPosterCopy, key,
                                                     ctx.state.now(), "content", job.id);
                           if (!product || !m.ok) {
                               job.status = "FAILED";
                               job.details["error_code"] = product ? m.errorCode : "PRODUCT_NOT_FOUND";
                               job.details["error_message"] =
                                   product ? m.errorMessage : "商品不存在或已删除。";
                               job.currentStage = job.details["error_message"].get<std::string>();
                               return;
                           }
                           const Json content =
                               storeContent(account, writePosterCopy(*product, posterType, direction),
                                            productId, ctx.state.now());
                           // The only link from the job to its text. The answer below and later
                           // repeats find the plan through this id.
                           job.details["content_id"] = content["id"];
                           job.status = "SUCCESS";
                           job.successCount = 1;
                           job.currentStage = "海报文案已生成";
                       });
        } else {
            waitForJobEnd(ctx, accountId, jobId);
        }

        const Json content = ctx.state.locked([&](ServiceData& data) {
            Account& account = data.accounts.at(accountId);
            const JobRecord* job = &succeededJob(account, jobId);
            // The plan is looked up and not remembered, so a repeat returns it in its present
            // state, or 404 once it has been deleted.
            const Json* found = findContent(account, job->details.value("content_id", ""));
            if (!found) throw ApiError(404, "CONTENT_NOT_FOUND", "文案方案不存在或已删除。");
            // Returns a copy made under the lock, so sending the answer needs no access to the
            // account.
            return *found;
        });
        sendData(res, content);
    });

    addPosterGenerateRoutes(server, ctx);
}

}  // namespace kestrova::local
