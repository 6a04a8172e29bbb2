// Materials: the list (by product or all), uploads, deletion and download addresses.

#include <algorithm>

#include "file_store.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// What a user may upload; cutouts, generated pictures and posters may also be made by the service.
bool isUploadType(const std::string& type) {
    // The match is exact and case-sensitive, so "Original" fails. The upload route trims the value
    // and turns an empty one into "original" before asking.
    static const char* const types[] = {"original",  "white_bg",          "cutout",
                                        "reference", "creative_material", "brand_logo"};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

}  // namespace

// The handlers keep a reference to ctx, so it must outlive the server's routes. Each handler reads
// or changes account data only inside ctx.state.locked and does its file removal and answering
// outside it.
void addMaterialRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Get(apiPattern(wire::kMaterialsPath), [&ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string productId = req.get_param_value("product_id");
        const Json list = ctx.state.locked([&](ServiceData& data) {
            Account& account = ctx.requireStudioAccount(data, req);
            if (!productId.empty()) requireProduct(account, productId);
            Json rows = Json::array();
            // Uploads are appended to the list, so walking it backwards puts the latest first.
            for (auto it = account.assets.rbegin(); it != account.assets.rend(); ++it) {
                if (productId.empty() || it->productId == productId) rows.push_back(assetJson(*it));
            }
            return rows;
        });
        sendData(res, list);
    });

    // Multipart: "product_id" (optional), "asset_type" (default "original"), "file".
    server.Post(apiPattern(wire::kMaterialsUploadPath),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const std::string productId = formField(req, "product_id");
                    std::string assetType = trim(formField(req, "asset_type"));
                    if (assetType.empty()) assetType = "original";
                    // First of two locked passes: it turns away a bad account or product before
                    // the upload is taken in. Only the account id leaves the lock, because a
                    // reference into the shared data must not be used once the lock is released.
                    const std::string accountId = ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        if (!productId.empty()) requireProduct(account, productId);
                        return account.id;
                    });
                    // Checked after the account, so a caller without one gets the account error
                    // first, and before receiveUpload, so there are no files to remove yet.
                    if (!isUploadType(assetType)) {
                        throw ApiError(400, "UNSUPPORTED_ASSET_TYPE", "不支持的素材类型：" + assetType + "。",
                                       Json{{"field", "asset_type"}});
                    }

                    // Runs without the state lock, so a slow upload doesn't hold up other
                    // requests.
                    const Upload upload = receiveUpload(ctx, req, accountId);
                    try {
                        // Account and product are looked up again because either may have changed
                        // while the lock was free. If a lookup throws now, the catch below removes
                        // the new files.
                        const Json asset = ctx.state.locked([&](ServiceData& data) {
                            Account& account = ctx.requireStudioAccount(data, req);
                            if (!productId.empty()) requireProduct(account, productId);
                            AssetRecord record;
                            record.id = upload.assetId;
                            record.productId = productId;
                            record.assetType = assetType;
                            record.fileName = upload.fileName;
                            record.storedName = upload.files.storedName;
                            record.thumbName = upload.files.thumbName;
                            record.createdAt = ctx.state.now();
                            // The record needs its id and stored names by this point, and it is
                            // registered before it joins the account's list.
                            registerFiles(data, ctx, account.id, record);
                            account.assets.push_back(record);
                            return assetJson(record);
                        });
                        sendData(res, asset);
                    } catch (...) {
                        // Without this, a failed registration would leave files that no record
                        // points to. The rethrow keeps the original error for the caller.
                        removeFiles(upload.files.paths);
                        throw;
                    }
                });

    server.Delete(apiPattern(std::string(wire::kMaterialsPath) + "/{id}"),
                  [&ctx](const httplib::Request& req, httplib::Response& res) {
                      const std::string id = req.matches[1];
                      const auto paths = ctx.state.locked([&](ServiceData& data) {
                          Account& account = ctx.requireStudioAccount(data, req);
                          // Called just for its check; the result is not used.
                          requireAsset(account, id);
                          return forgetAsset(data, ctx, account, id);
                      });
                      // The record goes first, under the lock, and the files after it, so a later
                      // listing can't offer a material whose file has just been deleted.
                      removeFiles(paths);
                      sendData(res, Json{{"id", id}, {"deleted", true}});
                  });

    server.Post(apiPattern(std::string(wire::kMaterialsPath) + "/{id}/" + wire::kDownloadUrlSuffix),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const std::string id = req.matches[1];
                    const std::string url = ctx.state.locked([&](ServiceData& data) {
                        Account& account = ctx.requireStudioAccount(data, req);
                        // The suffix starts with "?", so fileUrl has to return an address without
                        // a query string of its own.
                        return fileUrl(requireAsset(account, id).storedName) + "?download=1";
                    });
                    sendData(res, Json{{"download_url", url}});
                });
}

}  // namespace kestrova::local
