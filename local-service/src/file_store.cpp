// Stored pictures on disk and the /files/ route that serves them.

#include "file_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "picture_maker.h"
#include "studio.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

std::string contentTypeOf(const std::string& name) {
    return name.ends_with(".jpg") ? "image/jpeg" : "image/png";
}

// "<folder>/.<name>.<pid>.tmp": where a file is written before it takes its own name.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path) {
    // Staying in the target's folder keeps both names on one file system, which rename() and
    // link() require. The process id in the name is what writerOf reads back later.
    return path.parent_path() / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
}

// The process that wrote a temporary file, from its name (0 when the name is not one of ours).
pid_t writerOf(const std::string& name) {
    // Example: ".ast_1.png.4321.tmp" loses its ending, and the digits after the last dot give
    // 4321. Names without digits there, or with anything after them, give 0.
    if (!name.starts_with('.') || !name.ends_with(".tmp")) return 0;
    const std::string stem = name.substr(0, name.size() - 4);
    const auto dot = stem.rfind('.');
    if (dot == std::string::npos || dot + 1 >= stem.size()) return 0;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(stem.data() + dot + 1, stem.data() + stem.size(), pid);
    return ec == std::errc() && end == stem.data() + stem.size() && pid > 0 ? pid : 0;
}

}  // namespace

// Writes everything under the temporary name first, so a reader of the final name never finds half
// a file. With replace an existing file is overwritten; without it an existing file makes the call
// fail. Each failure removes the temporary file and throws std::runtime_error.
void writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool replace, mode_t mode) {
    const std::filesystem::path temporary = temporaryPathFor(path);
    // Always throws, so the code after a call to fail() does not run. The error_code overload
    // keeps a failed cleanup from replacing the real error.
    const auto fail = [&](const char* what) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        throw std::runtime_error(std::string(what) + " " + path.string());
    };
    // O_TRUNC empties a leftover with the same name, which can exist when a process id is used
    // again. The umask still applies to the mode.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) fail("cannot create");
    std::size_t written = 0;
    // write() may accept only part of the data, so the loop continues from what has been written.
    // EINTR before any byte is simply tried again. Empty input skips the loop and leaves an empty
    // file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close, so this is checked before the file
    // gets its final name.
    if (::close(fd) != 0) fail("cannot write");

    if (replace) {
        if (::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot write");
        return;
    }
    // link() gives the file its name only if that name is free; a file system without hard links
    // gets the same check, not atomic, before the rename (our names are random anyway).
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return;
    }
    std::error_code ec;
    // The order matters: errno still belongs to link() and has to be read first. The rename runs
    // only if the name was seen to be free; an existence check that itself fails counts as taken.
    if (errno == EEXIST || std::filesystem::exists(path, ec) || ec ||
        ::rename(temporary.c_str(), path.c_str()) != 0)
        fail("cannot create");
}

// Must run before this process writes its first file: a name with our own id is taken for a
// leftover of an earlier process that had the same id. Files are collected first and removed after
// the walk, so the folder does not change under the iterator. A missing folder ends the loop at
// once.
void removeUnfinishedWrites(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> leftovers;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH means it is
        // gone; any other error, such as missing permission, means it may still run, and its file
        // is kept.
        const pid_t writer = writerOf(it->path().filename().string());
        // A writer that still runs is another service on the same folder, in the middle of a write.
        if (writer != 0 && (writer == ::getpid() || (::kill(writer, 0) != 0 && errno == ESRCH)))
            leftovers.push_back(it->path());
    }
    removeFiles(leftovers);
}

namespace {

// The last path segment of an uploaded name, as UTF-8 (it is written out in every list of materials),
// without control characters, at most 120 bytes.
std::string displayFileName(const std::string& raw) {
    // Both slash styles count, because some clients send a full path: "C:\pics\a.png" becomes
    // "a.png".
    const auto slash = raw.find_last_of("/\\");
    std::string name = toValidUtf8(slash == std::string::npos ? raw : raw.substr(slash + 1));
    // The cast matters where char is signed: the bytes of Chinese characters would be negative
    // there and be erased as control characters.
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (name.size() > 120) {
        // For one ASCII letter and 40 three-byte characters, 121 bytes in all, byte 120 is inside
        // the last character. The cut moves back to 118, where that character starts, and drops it
        // whole.
        std::size_t cut = 120;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
        name.resize(cut);
    }
    // Trimming comes last because removing characters or cutting can leave spaces at the ends, or
    // nothing at all; the fallback then supplies a name.
    name = trim(name);
    return name.empty() || name == "." || name == ".." ? "upload.png" : name;
}

}  // namespace

// A missing field and an empty one look the same to the caller.
std::string formField(const httplib::Request& req, const char* name) {
    return req.has_file(name) ? req.get_file_value(name).content : std::string();
}

// Nothing is written until the content has been recognised as a picture. The upload is only on
// disk afterwards: the /files/ route does not know it until registerFiles adds its names.
Upload receiveUpload(const ServiceContext& ctx, const httplib::Request& req, const std::string& accountId,
                     const char* field) {
    if (!req.is_multipart_form_data() || !req.has_file(field))
        throw ApiError(400, "FILE_REQUIRED", "请选择要上传的图片文件。", Json{{"field", field}});
    const httplib::MultipartFormData part = req.get_file_value(field);
    if (part.content.empty()) throw ApiError(400, "EMPTY_FILE", "上传的文件为空，请重新选择。");
    const auto info = picture::inspect(part.content);
    if (!info) throw ApiError(400, "UNSUPPORTED_FILE", "无法识别的图片文件，请上传 PNG 或 JPEG 图片。");

    Upload upload;
    upload.assetId = newId("ast_");
    upload.fileName = displayFileName(part.filename);
    // Stays empty when the original bytes can be kept. Both possible sources live until
    // storePicture returns, which matters because it takes only a view of them.
    const std::string bytes = info->reencode ? picture::toPng(part.content) : std::string();
    // The file on disk is named after the new asset id; the uploader's name is kept for display
    // only.
    upload.files =
        storePicture(ctx, accountId, upload.assetId, info->reencode ? bytes : part.content, info->extension);
    return upload;
}

// Creates the folder if needed. registerFiles and forgetAsset build the same path without creating
// it, so the layout has to stay the same in all of them.
std::filesystem::path accountFolder(const ServiceContext& ctx, const std::string& accountId) {
    const std::filesystem::path folder = ctx.dataDir / "files" / accountId;
    std::filesystem::create_directories(folder);
    return folder;
}

std::string fileUrl(const std::string& storedName) {
    return std::string(wire::kFilesPrefix) + storedName;
}

// Stores both files or none. For the id "ast_7" and the extension "jpg" they are "ast_7.jpg" and
// "ast_7_thumb.png". If no thumbnail could be made, thumbName stays empty, and the functions below
// skip it.
StoredPicture storePicture(const ServiceContext& ctx, const std::string& accountId,
                           const std::string& assetId, std::string_view bytes, const std::string& extension) {
    StoredPicture stored;
    stored.storedName = assetId + "." + extension;
    const std::filesystem::path folder = accountFolder(ctx, accountId);
    // Made before either file is written, so that the two appear close together.
    const std::string thumb = picture::thumbnail(bytes);
    try {
        writeWholeFile(folder / stored.storedName, bytes, false);
        // A path is noted only after its write succeeded, so the cleanup never deletes a file that
        // was already there under that name.
        stored.paths.push_back(folder / stored.storedName);
        if (!thumb.empty()) {
            stored.thumbName = assetId + "_thumb.png";
            writeWholeFile(folder / stored.thumbName, thumb, false);
            stored.paths.push_back(folder / stored.thumbName);
        }
    } catch (...) {
        removeFiles(stored.paths);
        throw;
    }
    return stored;
}

// Makes the pictures reachable through the route. The map is keyed by stored name alone, across
// all accounts, so these names must be unique in the whole service.
void registerFiles(ServiceData& data, const ServiceContext& ctx, const std::string& accountId,
                   const AssetRecord& asset) {
    const std::filesystem::path folder = ctx.dataDir / "files" / accountId;
    for (const std::string& name : {asset.storedName, asset.thumbName}) {
        if (!name.empty()) data.files[name] = StoredFile{accountId, folder / name, contentTypeOf(name)};
    }
}

// Removes the asset from the records only and returns the paths, so that the caller can delete the
// files after leaving the state lock. An unknown id changes nothing and returns an empty list.
std::vector<std::filesystem::path> forgetAsset(ServiceData& data, const ServiceContext& ctx, Account& account,
                                               const std::string& assetId) {
    std::vector<std::filesystem::path> paths;
    const auto it = std::find_if(account.assets.begin(), account.assets.end(),
                                 [&](const AssetRecord& a) { return a.id == assetId; });
    if (it == account.assets.end()) return paths;
    const std::filesystem::path folder = ctx.dataDir / "files" / account.id;
    for (const std::string& name : {it->storedName, it->thumbName}) {
        if (name.empty()) continue;
        data.files.erase(name);
        paths.push_back(folder / name);
    }
    // Uses find() because operator[] would create an empty project for a product that has none.
    if (const auto found = account.imageProjects.find(it->productId); found != account.imageProjects.end()) {
        ImageProjectRecord& project = found->second;
        std::erase(project.originalIds, assetId);
        std::erase(project.resultIds, assetId);
        if (project.cutoutId == assetId) project.cutoutId.clear();
    }
    // Comes last, since the names and the product id above are read through this iterator.
    account.assets.erase(it);
    return paths;
}

// A file that is already gone or cannot be removed does not stop the others, and no error is
// reported.
void removeFiles(const std::vector<std::filesystem::path>& paths) {
    for (const std::filesystem::path& path : paths) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

// An empty result can mean a missing file as well as an empty one. The name is joined to the
// folder as given, so it should be one that storePicture produced.
std::string readStoredFile(const ServiceContext& ctx, const std::string& accountId,
                           const std::string& storedName) {
    std::ifstream file(ctx.dataDir / "files" / accountId / storedName, std::ios::binary);
    if (!file.is_open()) return {};
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void addFileRoutes(httplib::Server& server, ServiceContext& ctx) {
    // Only names we registered are served, so a request can never name a path of its own.
    server.Get(exactPattern(wire::kFilesPrefix) + "([A-Za-z0-9_]+\\.(png|jpg))",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const std::string name = req.matches[1];
                   // Copies the entry out so that the disk is read without the state lock. The
                   // file may be deleted in between, which is why a failed open below is also
                   // answered with 404.
                   const auto file = ctx.state.locked([&](ServiceData& data) -> std::optional<StoredFile> {
                       const auto found = data.files.find(name);
                       if (found == data.files.end()) return std::nullopt;
                       return found->second;
                   });
                   if (!file) throw ApiError(404, "NOT_FOUND", "文件不存在或已删除。");
                   std::ifstream in(file->path, std::ios::binary);
                   if (!in.is_open()) throw ApiError(404, "NOT_FOUND", "文件不存在或已删除。");
                   std::ostringstream bytes;
                   bytes << in.rdbuf();
                   res.set_content(bytes.str(), file->contentType.c_str());
                   // Only the client's own cache may keep the picture, for up to an hour, so a
                   // deleted one can still be shown there for that long.
                   res.set_header("Cache-Control", "private, max-age=3600");
                   // The mere presence of the parameter asks for a download. The name needs no
                   // escaping, since the route pattern admits only letters, digits, underscores
                   // and the extension.
                   if (req.has_param("download"))
                       res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
               });
}

}  // namespace kestrova::local
