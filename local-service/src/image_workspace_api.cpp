// Product image workspaces: get, create or update, originals (at most 4, the first is the front
// reference), background removal and text suggestions. Generation is in image_generate_api.cpp.

#include <algorithm>
#include <charconv>

#include "catalogue.h"
#include "copy_writer.h"
#include "file_store.h"
#include "picture_maker.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// Checked by requireOriginalSlot before an original is received and again before it is added.
constexpr std::size_t kMaxOriginals = 4;

// The suffix is added after the {id} part: "x" gives ".../{id}/x". apiPattern makes the braces
// capture groups, which is why handlers read the product from matches[1].
std::string workspacePath(const std::string& suffix = {}) {
    std::string path = std::string(wire::kImageProjectsPath) + "/{id}";
    if (!suffix.empty()) path += "/" + suffix;
    return path;
}

const char* kOriginalLimitText = "最多上传 4 张商品原图，请先删除不需要的图片。";

// Passes with three originals and refuses with four, so it must run before the new id is added.
void requireOriginalSlot(const ImageProjectRecord& project) {
    if (project.originalIds.size() >= kMaxOriginals)
        throw ApiError(409, "ORIGINAL_LIMIT_REACHED", kOriginalLimitText);
}

// Looks only in this workspace's originals, so the id of a cutout or of another product's picture
// is answered as not found.
void requireOriginal(const ImageProjectRecord& project, const std::string& assetId) {
    if (std::find(project.originalIds.begin(), project.originalIds.end(), assetId) ==
        project.originalIds.end())
        throw ApiError(404, "ORIGINAL_NOT_FOUND", "商品原图不存在或已删除。");
}

// The display title of a file name: without its last extension.
std::string titleOf(const std::string& fileName) {
    // "shoe.front.jpg" gives "shoe.front". A name without a dot, or with its only dot in front as
    // in ".png", is kept whole, so the title does not become empty.
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// Only an absent parameter gives the default of 4; "count=" is present and is refused.
int queryCount(const httplib::Request& req) {
    if (!req.has_param("count")) return 4;
    const std::string text = req.get_param_value("count");
    int count = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // from_chars stops at the first character it cannot use, so the end is compared too: "3x"
    // parses as 3 but is refused. Leading spaces, a plus sign and numbers too big for int fail as
    // well.
    if (ec != std::errc() || end != text.data() + text.size() || count < 1 || count > 8)
        throw ApiError(400, "VALIDATION_ERROR", "建议条数需在 1 到 8 之间。", Json{{"field", "count"}});
    return count;
}

// Settings of a create/update body, checked before anything changes.
struct WorkspaceSettings {
    std::string productId;
    std::string platform;
    std::string aspectRatio;
    std::string generationMode;
    // Optional because 0 is a valid value here and must differ from "not sent".
    std::optional<int> outputCount;
    std::optional<std::string> sceneTemplateId;
};

// Runs before any record is touched, so a bad field cannot leave a workspace half updated. Texts
// stay empty when not sent, which the handler takes as "keep the present value".
WorkspaceSettings readSettings(const Json& body) {
    WorkspaceSettings s;
    s.productId = requireText(body, "product_id");
    s.platform = optionalText(body, "platform");
    s.aspectRatio = optionalText(body, "aspect_ratio");
    if (!s.aspectRatio.empty() && !isAspectRatio(s.aspectRatio)) {
        throw ApiError(400, "VALIDATION_ERROR", "不支持的画面比例：" + s.aspectRatio + "。",
                       Json{{"field", "aspect_ratio"}});
    }
    s.generationMode = optionalText(body, "generation_mode");
    if (const auto count = optionalInt(body, "output_count")) {
        // Zero is allowed as a stored setting, though a generation needs at least one picture. The
        // range test also makes the cast to int below exact.
        if (*count < 0 || *count > kMaxOutputs)
            throw ApiError(400, "VALIDATION_ERROR", "每次最多生成 20 张商品图。",
                           Json{{"field", "output_count"}});
        s.outputCount = static_cast<int>(*count);
    }
    const std::string templateId = optionalText(body, "scene_template_id");
    // An unknown template is refused here, so an id that reaches the record has been found once.
    // Without one the optional stays empty.
    if (!templateId.empty()) {
        if (!findSceneTemplate(templateId)) throw ApiError(404, "TEMPLATE_NOT_FOUND", "场景模板不存在。");
        s.sceneTemplateId = templateId;
    }
    return s;
}

}  // namespace

void addImageGenerateRoutes(httplib::Server& server, ServiceContext& ctx);

// The handlers share one pattern: find the account and change the records in a locked step, build
// the answer's JSON there, and send it after the lock is released. No reference to a record may
// leave that step; ids, names and paths are copied out instead. `ctx` is held by reference and
// must outlive the server.
void addImageWorkspaceRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(apiPattern(workspacePath()), [&ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string productId = req.matches[1];
        const Json project = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            return imageProjectJson(account, requireImageProject(account, productId));
        });
        // With validators on, a client polling an unchanged workspace gets a 304 instead of the
        // whole project.
        sendPolledData(req, res, project, ctx.options.validators);
    });

    // Creates the workspace, or gives an existing one the new settings; originals and results stay.
    server.Post(apiPattern(wire::kImageProjectsPath),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    // Refuses a request without a usable account before its body is looked at. The
                    // result is dropped; the account is looked up again in the step that makes the
                    // changes.
                    ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                    const WorkspaceSettings s = readSettings(parseJsonObject(req, ctx.options.jsonBodyLimit));
                    const Json project = ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        // Has to precede the insertion below, or an unknown product would be left
                        // with an empty workspace.
                        requireProduct(account, s.productId);
                        const TimePoint now = ctx.state.now();
                        // Inserts a new record only when the product has none, and `created` tells
                        // which case it was. An existing record keeps its id and creation time.
                        auto [it, created] = account.imageProjects.try_emplace(s.productId);
                        ImageProjectRecord& p = it->second;
                        if (created) {
                            p.id = newId("imp_");
                            p.productId = s.productId;
                            p.createdAt = now;
                        }
                        if (!s.platform.empty()) p.platform = s.platform;
                        if (!s.aspectRatio.empty()) p.aspectRatio = s.aspectRatio;
                        if (!s.generationMode.empty()) p.generationMode = s.generationMode;
                        if (s.outputCount) p.outputCount = *s.outputCount;
                        // Assigned without a test, unlike the settings above: leaving the template
                        // out of the body clears it.
                        p.sceneTemplateId = s.sceneTemplateId;
                        p.updatedAt = now;
                        return imageProjectJson(account, p);
                    });
                    sendData(res, project);
                });

    server.Post(apiPattern(workspacePath(wire::kUploadOriginalSuffix)),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const std::string productId = req.matches[1];
                    // Refuses a full or unknown workspace before the upload is received and
                    // stored. Only the account id is carried out of the lock.
                    const std::string accountId = ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        requireOriginalSlot(requireImageProject(account, productId));
                        return account.id;
                    });
                    // Runs without the lock, so a slow upload does not hold up other requests.
                    // From here on the stored files belong to this handler until a record names
                    // them.
                    const Upload upload = receiveUpload(ctx, req, accountId);
                    // Covers the step that can still fail once the files exist, such as a lost
                    // slot or a workspace that has gone.
                    try {
                        const Json project = ctx.state.locked([&](ServiceData& data) {
                            Account& account = ctx.requireStudioAccount(data, req);
                            ImageProjectRecord& p = requireImageProject(account, productId);
                            requireOriginalSlot(p);  // again: another upload may have taken the last slot
                            AssetRecord asset;
                            asset.id = upload.assetId;
                            asset.productId = productId;
                            asset.assetType = "original";
                            asset.fileName = upload.fileName;
                            asset.storedName = upload.files.storedName;
                            asset.thumbName = upload.files.thumbName;
                            asset.createdAt = ctx.state.now();
                            registerFiles(data, ctx, account.id, asset);
                            account.assets.push_back(asset);
                            // The new original goes to the end, so it becomes the front reference
                            // only when the workspace had none.
                            p.originalIds.push_back(asset.id);
                            p.updatedAt = asset.createdAt;
                            return imageProjectJson(account, p);
                        });
                        sendData(res, project);
                    } catch (...) {
                        // Without this a refused upload would leave files that no record names.
                        // The rethrow hands the error on to the server's exception handler.
                        removeFiles(upload.files.paths);
                        throw;
                    }
                });

    server.Delete(apiPattern(workspacePath(std::string(wire::kOriginalsSuffix) + "/{id}")),
                  [&ctx](const httplib::Request& req, httplib::Response& res) {
                      const std::string productId = req.matches[1];
                      const std::string assetId = req.matches[2];
                      // Collected while the lock is held and deleted after it, so the disk work
                      // does not block other requests and the records stop naming the files before
                      // they go.
                      std::vector<std::filesystem::path> paths;
                      const Json project = ctx.state.locked([&](ServiceData& data) {
                          Account& account = ctx.requireStudioAccount(data, req);
                          // Limits the deletion to originals of this workspace; forgetAsset is not
                          // reached for another asset id.
                          requireOriginal(requireImageProject(account, productId), assetId);
                          paths = forgetAsset(data, ctx, account, assetId);
                          // The workspace is looked up again after forgetAsset, so the answer
                          // shows the state without the deleted picture.
                          return imageProjectJson(account, account.imageProjects.at(productId));
                      });
                      removeFiles(paths);
                      sendData(res, project);
                  });

    // The chosen original moves to the front: the first original is the front reference.
    server.Post(apiPattern(workspacePath(wire::kSelectSourceSuffix)), [&ctx](const httplib::Request& req,
                                                                             httplib::Response& res) {
        const std::string productId = req.matches[1];
        ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
        const std::string assetId = requireText(parseJsonObject(req, ctx.options.jsonBodyLimit), "asset_id");
        const Json project = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            ImageProjectRecord& p = requireImageProject(account, productId);
            // Must come before the reordering: erasing an id that is not there does nothing, and
            // the insert would then add a foreign one.
            requireOriginal(p, assetId);
            // Erase and insert together move the id without changing the count: [a, b, c] with c
            // chosen becomes [c, a, b]. Choosing the first again leaves the order alone but still
            // renews updatedAt.
            std::erase(p.originalIds, assetId);
            p.originalIds.insert(p.originalIds.begin(), assetId);
            p.updatedAt = ctx.state.now();
            return imageProjectJson(account, p);
        });
        sendData(res, project);
    });

    // Cuts the front reference out of its background; the new cutout replaces the old one. Free, logged.
    server.Post(apiPattern(workspacePath(wire::kRemoveBackgroundSuffix)),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const std::string productId = req.matches[1];
                    // Copies that outlive the locked step, because the front record may change or
                    // vanish while the picture is being cut.
                    std::string accountId;
                    std::string frontName;
                    std::string frontTitle;
                    ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        const ImageProjectRecord& p = requireImageProject(account, productId);
                        // Null both for a workspace without originals and for a first id whose
                        // asset cannot be found; both get the same 409.
                        const AssetRecord* front =
                            p.originalIds.empty() ? nullptr : findAsset(account, p.originalIds.front());
                        if (!front) throw ApiError(409, "ORIGINAL_REQUIRED", "请先上传一张商品原图。");
                        accountId = account.id;
                        frontName = front->storedName;
                        frontTitle = titleOf(front->fileName);
                    });
                    // Reading the file and cutting the picture take time, so they are done without
                    // the lock. An empty result means no cutout could be made; nothing has been
                    // stored or replaced at that point.
                    const std::string cut = picture::cutout(readStoredFile(ctx, accountId, frontName));
                    if (cut.empty())
                        throw ApiError(422, "CUTOUT_FAILED", "商品原图无法去底，请更换图片后重试。");
                    const std::string assetId = newId("ast_");
                    // The new files are written before the records change, so the new asset record
                    // does not name files that are yet to be stored.
                    const StoredPicture files = storePicture(ctx, accountId, assetId, cut, "png");

                    // Files of the old cutout, deleted only once the locked step has succeeded; if
                    // that step throws, they stay on disk.
                    std::vector<std::filesystem::path> replaced;
                    try {
                        const Json project = ctx.state.locked([&](ServiceData& data) {
                            Account& account = ctx.requireStudioAccount(data, req);
                            // Fetched again, as the workspace may have changed during the cutting.
                            // The front reference is not compared: the cutout is of the picture
                            // that was first when the request came in.
                            ImageProjectRecord& p = requireImageProject(account, productId);
                            // An empty id means there is no cutout yet. Otherwise the old record
                            // is dropped before the new one takes its place, so the workspace
                            // names one cutout at a time.
                            if (!p.cutoutId.empty()) replaced = forgetAsset(data, ctx, account, p.cutoutId);
                            AssetRecord asset;
                            asset.id = assetId;
                            asset.productId = productId;
                            asset.assetType = "cutout";
                            // Named after the original's title: "shoe.jpg" gives "shoe-去底.png",
                            // always PNG, as the picture is stored.
                            asset.fileName = frontTitle + "-去底.png";
                            asset.storedName = files.storedName;
                            asset.thumbName = files.thumbName;
                            asset.createdAt = ctx.state.now();
                            registerFiles(data, ctx, account.id, asset);
                            account.assets.push_back(asset);
                            p.cutoutId = asset.id;
                            p.updatedAt = asset.createdAt;
                            // An amount of 0 records the action without taking coins. The
                            // reference contains the new asset id, so each cutout has its own
                            // entry.
                            charge(account, 0, action::kBackgroundRemoval, "background-removal:" + asset.id,
                                   asset.createdAt, "asset", asset.id);
                            return imageProjectJson(account, p);
                        });
                        removeFiles(replaced);
                        sendData(res, project);
                    } catch (...) {
                        // Reached when the locked step fails: the new files are removed, since no
                        // record is going to use them.
                        removeFiles(files.paths);
                        throw;
                    }
                });

    // Short texts to be designed into the pictures. Charged 3 coins once per idempotency key.
    server.Get(apiPattern(workspacePath(wire::kSellingPointSuggestionsSuffix)),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const std::string productId = req.matches[1];
                   ctx.state.locked([&](ServiceData& data) { ctx.requireStudioAccount(data, req); });
                   // Count and key are checked before the charging step, so a malformed request
                   // costs nothing.
                   const int count = queryCount(req);
                   const std::string key = req.get_param_value("idempotency_key");
                   // get_param_value gives "" for an absent parameter, so this one test covers
                   // both a missing and an empty key.
                   if (key.empty()) {
                       throw ApiError(400, "VALIDATION_ERROR", "缺少必填参数 idempotency_key。",
                                      Json{{"field", "idempotency_key"}});
                   }
                   const Json texts = ctx.state.locked([&](ServiceData& data) {
                       Account& account = ctx.requireStudioAccount(data, req);
                       const ProductRecord& product = requireProduct(account, productId);
                       // The prefix keeps these entries apart from others in the same map that
                       // might use the same key.
                       const std::string slot = "product:" + key;
                       // A repeated key gets the stored list without a charge. Neither count nor
                       // product is compared: a first call with count=4 and a repeat with count=8
                       // both return the first list.
                       if (const auto known = account.suggestionsByKey.find(slot);
                           known != account.suggestionsByKey.end())
                           return known->second;
                       // Lookup, balance check, charge and storing share one locked step, so two
                       // requests with the same key cannot both find the slot empty and pay twice.
                       requireBalance(account, price::kSuggestions);
                       chargeOrThrow(account, price::kSuggestions, action::kSellingPoints, key,
                                     ctx.state.now(), "product", product.id);
                       // Starts as an array, so having no suggestions is answered as [] and not as
                       // null.
                       Json list = Json::array();
                       for (const std::string& text : suggestImageTexts(product, count)) list.push_back(text);
                       // Stored under the slot that the lookup above reads, which is what makes a
                       // repeat free.
                       account.suggestionsByKey[slot] = list;
                       return list;
                   });
                   sendData(res, texts);
               });

    addImageGenerateRoutes(server, ctx);
}

}  // namespace kestrova::local
