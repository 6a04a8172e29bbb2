/*
 * Holds the steps studio endpoints share: finding an account's records, turning them into client
 * JSON, starting jobs and charging for them. Lookups scan the account's lists, and the require
 * forms turn a miss into an ApiError carrying the HTTP status. Paid work is tied together by
 * idempotency keys: one map leads from a key to its job, while the ledger decides whether a key
 * has already moved coins. Pointers and references returned for products, assets, jobs and
 * contents point into vectors, so they must not be kept across an insertion into the same list.
 */
#include "studio.h"

#include "file_store.h"
#include "wire_contract.h"

namespace kestrova::local {

std::string newId(const char* prefix) {
    return std::string(prefix) + randomHex(8);
}

// Any other status counts as ended, PARTIAL_SUCCESS and CANCELLED included.
bool isRunning(const std::string& status) {
    return status == "PENDING" || status == "PROCESSING";
}

// Literal stretches go through exactPattern and each "{id}" becomes a capture group, so a path
// with two ids yields two captures in path order. "/a/{id}/b" is built from "/a/", the group and
// "/b".
std::string apiPattern(std::string_view relative) {
    std::string pattern;
    const std::string path = apiPath(relative);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = path.find("{id}", from);
        // On the last round at is npos; the count is then larger than what is left, and substr
        // clips it to the end of the path.
        pattern += exactPattern(std::string_view(path).substr(from, at - from));
        if (at == std::string::npos) break;
        pattern += "([^/]+)";
        // Skips the four characters of "{id}".
        from = at + 4;
    }
    return pattern;
}

ProductRecord* findProduct(Account& account, const std::string& id) {
    for (ProductRecord& p : account.products) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

ProductRecord& requireProduct(Account& account, const std::string& id) {
    if (ProductRecord* p = findProduct(account, id)) return *p;
    throw ApiError(404, "PRODUCT_NOT_FOUND", "商品不存在或已删除。");
}

AssetRecord* findAsset(Account& account, const std::string& id) {
    for (AssetRecord& a : account.assets) {
        if (a.id == id) return &a;
    }
    return nullptr;
}

AssetRecord& requireAsset(Account& account, const std::string& id) {
    if (AssetRecord* a = findAsset(account, id)) return *a;
    throw ApiError(404, "ASSET_NOT_FOUND", "素材不存在或已删除。");
}

ImageProjectRecord& requireImageProject(Account& account, const std::string& productId) {
    // Run for its 404 alone: an unknown product is reported as such before the workspace is looked
    // for.
    requireProduct(account, productId);
    const auto found = account.imageProjects.find(productId);
    if (found == account.imageProjects.end())
        throw ApiError(404, wire::kImageWorkspaceNotFoundCode, wire::kImageWorkspaceNotFoundText);
    return found->second;
}

JobRecord* findJob(Account& account, const std::string& id) {
    for (JobRecord& j : account.jobs) {
        if (j.id == id) return &j;
    }
    return nullptr;
}

const Json* findContent(const Account& account, const std::string& id) {
    for (const Json& c : account.contents) {
        // An entry without an id reads as "", so it can match only an empty id.
        if (c.value("id", "") == id) return &c;
    }
    return nullptr;
}

std::string productText(const ProductRecord& product, const char* key) {
    const auto it = product.details.find(key);
    // A value that is not a string reads as "" too, so callers need not check the type.
    return it != product.details.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> sellingPointList(const ProductRecord& product) {
    std::string text = productText(product, "selling_points");
    // Every separator is first turned into "|", leaving one character to split on; a "|" already
    // in the text splits as well. "A、B, C" becomes "A|B| C" and gives A, B and C after trimming.
    // The length is counted in bytes, since the Chinese marks take several in UTF-8.
    for (const char* separator : {"、", "，", "；", ",", ";", "\n"}) {
        for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at))
            text.replace(at, std::string_view(separator).size(), "|");
    }
    std::vector<std::string> points;
    std::size_t from = 0;
    // from may equal the size when the text ends in a separator; substr allows that and the empty
    // piece is dropped. An empty text therefore gives an empty list.
    while (from <= text.size()) {
        const std::size_t bar = text.find('|', from);
        std::string piece = trim(std::string_view(text).substr(from, bar - from));
        if (!piece.empty()) points.push_back(std::move(piece));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return points;
}

Json productJson(const ProductRecord& product) {
    Json row{{"id", product.id}, {"name", product.name}, {"product_name", product.name}};
    for (const char* key :
         {"category", "selling_points", "brand", "target_audience", "usage_scenario", "promotion"}) {
        const std::string value = productText(product, key);
        // Empty details are left out, except selling_points, which is sent as "" when the product
        // has that key, so a cleared list differs from one never set.
        if (!value.empty() || (std::string_view(key) == "selling_points" && product.details.contains(key)))
            row[key] = value;
    }
    row["platform"] = product.platform;
    row["status"] = product.status;
    const auto raw = product.details.find("raw_data");
    // Falls back to an empty object, so the client can read raw_data without a null or type check.
    row["raw_data"] = raw != product.details.end() && raw->is_object() ? *raw : Json::object();
    if (!product.coverColor.empty()) row["cover_color"] = product.coverColor;
    row["created_at"] = isoTime(product.createdAt);
    row["updated_at"] = isoTime(product.updatedAt);
    return row;
}

Json assetJson(const AssetRecord& asset) {
    Json row{{"id", asset.id}};
    if (!asset.productId.empty()) row["product_id"] = asset.productId;
    row["asset_type"] = asset.assetType;
    row["file_name"] = asset.fileName;
    row["public_url"] = fileUrl(asset.storedName);
    // A picture without a thumbnail of its own shows the full file.
    row["thumbnail_url"] = fileUrl(asset.thumbName.empty() ? asset.storedName : asset.thumbName);
    if (!asset.creativeGroup.empty()) row["creative_group"] = asset.creativeGroup;
    if (!asset.creativeRole.empty()) row["creative_role"] = asset.creativeRole;
    // Tested for presence, not value, so an order of 0 is still sent.
    if (asset.creativeOrder) row["creative_order"] = *asset.creativeOrder;
    if (asset.detailSequence) row["detail_sequence"] = *asset.detailSequence;
    if (asset.detailTotal) row["detail_total"] = *asset.detailTotal;
    row["created_at"] = isoTime(asset.createdAt);
    return row;
}

namespace {

// Follows the order of ids, not of the asset list. Ids with no matching asset are skipped, so the
// result may be shorter than ids.
Json assetList(const Account& account, const std::vector<std::string>& ids) {
    Json list = Json::array();
    for (const std::string& id : ids) {
        for (const AssetRecord& a : account.assets) {
            if (a.id == id) list.push_back(assetJson(a));
        }
    }
    return list;
}

std::vector<std::string> idList(const Json& details, const char* key) {
    std::vector<std::string> ids;
    const auto it = details.find(key);
    if (it == details.end() || !it->is_array()) return ids;
    // get throws if an element is not a string; only a missing or non-array value is treated as
    // empty.
    for (const Json& id : *it) ids.push_back(id.get<std::string>());
    return ids;
}

// Const twin of findProduct, for the JSON builders that hold a const account. They treat null as a
// product no longer there and carry on.
const ProductRecord* productOf(const Account& account, const std::string& id) {
    for (const ProductRecord& p : account.products) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

}  // namespace

// failed_count stays 0 while the job runs, since outputs still to come have not failed. Once it
// has ended, 4 asked for and 3 made gives 1; a cancelled job counts its unmade outputs the same
// way.
Json imageJobJson(const Account& account, const JobRecord& job) {
    Json row{{"id", job.id},
             {"product_id", job.productId},
             {"status", job.status},
             {"progress", job.progress},
             {"current_stage", job.currentStage},
             {"output_count", job.outputCount},
             {"success_count", job.successCount},
             {"failed_count", isRunning(job.status) ? 0 : job.outputCount - job.successCount}};
    if (job.startedAt) row["started_at"] = isoTime(*job.startedAt);
    if (job.finishedAt) row["finished_at"] = isoTime(*job.finishedAt);
    row["result_assets"] = assetList(account, idList(job.details, "result_asset_ids"));
    return row;
}

Json imageProjectJson(const Account& account, const ImageProjectRecord& project) {
    Json row{{"id", project.id},
             {"product_id", project.productId},
             {"platform", project.platform},
             {"aspect_ratio", project.aspectRatio},
             {"generation_mode", project.generationMode},
             {"output_count", project.outputCount}};
    if (project.sceneTemplateId) row["scene_template_id"] = *project.sceneTemplateId;
    const Json originals = assetList(account, project.originalIds);
    // The first original found is also sent alone, as null when there is none, beside the full
    // list.
    row["original_asset"] = originals.empty() ? Json(nullptr) : originals.front();
    row["original_assets"] = originals;
    // A cutout id that matches no asset gives an empty list and so a null cutout_asset.
    const Json cutout = assetList(account, {project.cutoutId});
    row["cutout_asset"] = cutout.empty() ? Json(nullptr) : cutout.front();
    row["result_assets"] = assetList(account, project.resultIds);
    // Set before the scan so the key is present even when no job matches latestJobId.
    row["latest_job"] = nullptr;
    for (const JobRecord& job : account.jobs) {
        if (job.id == project.latestJobId) row["latest_job"] = imageJobJson(account, job);
    }
    const ProductRecord* product = productOf(account, project.productId);
    row["product"] = product ? productJson(*product) : Json::object();
    return row;
}

Json unifiedJobJson(const Account& account, const JobRecord& job) {
    Json row{{"id", job.id}, {"job_kind", job.kind}};
    if (const ProductRecord* product = productOf(account, job.productId)) row["product_name"] = product->name;
    row["status"] = job.status;
    row["current_stage"] = job.currentStage;
    row["public_engine_name"] = kEngineName;
    std::string summary = job.details.value("summary", "");
    // Only ended picture jobs get the tally, because the count still changes during a run. With 3
    // of 4 made, "，成功 3/4 张" is added to the stored summary; a cancelled job keeps its summary as
    // it was.
    if (job.kind == job_kind::kProductImage && !isRunning(job.status) && job.status != "CANCELLED") {
        summary +=
            "，成功 " + std::to_string(job.successCount) + "/" + std::to_string(job.outputCount) + " 张";
    }
    row["summary"] = summary;
    if (job.startedAt) row["started_at"] = isoTime(*job.startedAt);
    if (job.finishedAt) row["finished_at"] = isoTime(*job.finishedAt);
    return row;
}

JobRecord& addJob(Account& account, const char* kind, const std::string& productId,
                  const std::string& summary, TimePoint now) {
    JobRecord job;
    job.id = newId("job_");
    job.kind = kind;
    job.productId = productId;
    job.currentStage = "任务排队中";
    job.createdAt = now;
    job.details["summary"] = summary;
    // The job is moved into the list, so callers must make further changes through the returned
    // reference, not a copy. That reference holds until the next job is added.
    account.jobs.push_back(std::move(job));
    return account.jobs.back();
}

Json storeContent(Account& account, Json plan, const std::string& productId, TimePoint now) {
    Json content{{"id", newId("cnt_")}, {"product_id", productId}};
    // Copied over the id and product_id set above, so fields of those names in plan win.
    // created_at is written afterwards and replaces whatever plan had.
    for (auto& [key, value] : plan.items()) content[key] = value;
    content["created_at"] = isoTime(now);
    account.contents.push_back(content);
    return content;
}

// Only looks at the balance and reserves nothing, so a later charge can still be refused if coins
// were spent in between. A balance equal to amount passes.
void requireBalance(const Account& account, int amount) {
    if (account.remaining() >= amount) return;
    throw ApiError(402, "INSUFFICIENT_CREDITS",
                   "服务额度不足：本次需要 " + std::to_string(amount) + " 点，当前剩余 " +
                       std::to_string(account.remaining()) + " 点。");
}

Movement chargeOrThrow(Account& account, int amount, const char* actionName, const std::string& key,
                       TimePoint now, const std::string& resourceType, const std::string& resourceId) {
    const Movement m = charge(account, amount, actionName, key, now, resourceType, resourceId);
    if (m.ok) return m;
    // A repeat of the same charge comes back ok and never gets here. The 400 covers a negative
    // amount and an empty key.
    const int status = m.errorCode == "INSUFFICIENT_CREDITS"   ? 402
                       : m.errorCode == "IDEMPOTENCY_CONFLICT" ? 409
                                                               : 400;
    throw ApiError(status, m.errorCode, m.errorMessage);
}

// Stricter than charge(), which accepts an identical repeat: here a key found in the ledger is
// refused whatever it paid for.
void requireFreshKey(const Account& account, const std::string& key) {
    if (account.ledgerByKey.contains(key))
        throw ApiError(409, "IDEMPOTENCY_CONFLICT", "该幂等键已用于其他操作。");
}

void throwJobEnd(const JobRecord& job) {
    const std::string code = job.details.value("error_code", "GENERATION_FAILED");
    std::string message = job.details.value("error_message", "");
    // Checked before the stored code is used, so a cancelled job answers 409 even if its details
    // hold another error.
    if (job.status == "CANCELLED") throw ApiError(409, "JOB_CANCELLED", "任务已取消，未扣除服务额度。");
    if (message.empty()) message = "生成失败，未扣除服务额度，请稍后重试。";
    // Failures without a code of their own default to GENERATION_FAILED and end up as 502.
    const int status = code == "INSUFFICIENT_CREDITS"   ? 402
                       : code == "IDEMPOTENCY_CONFLICT" ? 409
                       : code == "SERVICE_STOPPING"     ? 503
                                                        : 502;
    throw ApiError(status, code, message);
}

std::optional<std::string> jobForKey(Account& account, const std::string& key, const char* kind,
                                     const std::function<bool(const JobRecord&)>& sameCall) {
    const auto known = account.jobsByKey.find(key);
    if (known == account.jobsByKey.end()) return std::nullopt;
    const JobRecord* earlier = findJob(account, known->second);
    // A key whose job is no longer in the list is refused rather than treated as new. sameCall is
    // tested before the call because invoking an empty std::function throws.
    if (!earlier || earlier->kind != kind || (sameCall && !sameCall(*earlier)))
        throw ApiError(409, "IDEMPOTENCY_CONFLICT", "该幂等键已用于其他操作。");
    // Returns the id rather than a pointer, so the result stays usable after the job list grows.
    return known->second;
}

const JobRecord& succeededJob(Account& account, const std::string& jobId) {
    const JobRecord* job = findJob(account, jobId);
    // A job that cannot be found gets the same 503 as one still running.
    if (!job || isRunning(job->status)) throw ApiError(503, "SERVICE_STOPPING", "服务正在停止，请稍后重试。");
    // throwJobEnd does not return, so the line below sees only SUCCESS; PARTIAL_SUCCESS is
    // answered as an error here.
    if (job->status != "SUCCESS") throwJobEnd(*job);
    return *job;
}

}  // namespace kestrova::local
