#pragma once
// Stored pictures: files under the data folder, named by us, served under /files/ by name only when the
// name was registered. Writing and deleting happen outside the state lock; registering inside it.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "routes.h"

namespace kestrova::local {

// dataDir/files/<account id>/ (created on first use).
std::filesystem::path accountFolder(const ServiceContext& ctx, const std::string& accountId);
// "/files/" + stored name: relative to the site's origin, made absolute by the client.
std::string fileUrl(const std::string& storedName);

// The files of one picture on disk, not yet registered.
struct StoredPicture {
    std::string storedName;
    std::string thumbName;
    std::vector<std::filesystem::path> paths;
};

// Writes the picture ("png" or "jpg" bytes) and its PNG thumbnail as new files named after the asset id.
// Throws std::runtime_error when a file cannot be written (nothing is left behind).
StoredPicture storePicture(const ServiceContext& ctx, const std::string& accountId,
                           const std::string& assetId, std::string_view bytes, const std::string& extension);

// An uploaded picture, stored under a name of ours; the user's file name is kept as metadata only.
struct Upload {
    std::string assetId;
    std::string fileName;
    StoredPicture files;
};

// Reads the multipart part `field` of the request, checks that it is a non-empty PNG or JPEG picture
// (other readable formats are stored as PNG) and writes it with its thumbnail. ApiError on bad input.
Upload receiveUpload(const ServiceContext& ctx, const httplib::Request& req, const std::string& accountId,
                     const char* field = "file");
// A multipart text field ("" when absent).
std::string formField(const httplib::Request& req, const char* name);

// Makes the asset's files servable. Caller holds the lock.
void registerFiles(ServiceData& data, const ServiceContext& ctx, const std::string& accountId,
                   const AssetRecord& asset);
// Removes the asset from the account, its workspace and the file index; returns the files to delete
// once the lock is released. Caller holds the lock.
std::vector<std::filesystem::path> forgetAsset(ServiceData& data, const ServiceContext& ctx, Account& account,
                                               const std::string& assetId);
void removeFiles(const std::vector<std::filesystem::path>& paths);

// Writes the file whole under a temporary name beside it, then gives it its name: a process killed
// mid-write leaves no torn file under a real name. Without `replace`, refuses a name that exists.
// Throws std::runtime_error (nothing is left behind).
void writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool replace,
                    mode_t mode = 0600);
// Removes what writes cut short by a killed process left under `folder` (at start).
void removeUnfinishedWrites(const std::filesystem::path& folder);

// The bytes of a stored picture ("" when it cannot be read).
std::string readStoredFile(const ServiceContext& ctx, const std::string& accountId,
                           const std::string& storedName);

}  // namespace kestrova::local
