// The web host: the update feed with its installer, and the privacy page the sign-in screen links to.

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "routes.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// Serves the update feed, the installer it points to and a static privacy page. The installer
// bytes, path and checksum are settled once at registration, while the feed JSON is built for each
// request from the options. With a signing key configured, the feed gets an Ed25519 signature over
// the text signedText() derives from it, so those fields must be filled in before signing. The
// base64 helpers bring the key in and carry the signature out.
std::string base64Encode(const std::string& bytes) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes. A 64-byte signature needs 4 * 22 + 1 = 89, and the resize below
    // trims it to 88.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(std::size_t(n));
    return text;
}

// Malformed input gives an empty string and no exception; signFeedEntry() catches that through its
// length check.
std::string base64Decode(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return {};
    std::string bytes(3 * text.size() / 4, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0) return {};
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t size = std::size_t(n);
    // A 32-byte key is 44 characters ending in one '='. The decoder reports 33 bytes, and taking
    // off one per '=' restores 32.
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) --size;
    bytes.resize(size);
    return bytes;
}

// The fields that decide what gets installed, one per line, as the client checks them.
std::string signedText(const Json& feed) {
    // An absent field becomes an empty line, so a feed without a minimum version still has the
    // same number of lines. The checksum is lower-cased here only; the feed itself carries it as
    // configured.
    std::string sha = feed.value("sha256", "");
    std::transform(sha.begin(), sha.end(), sha.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return "kestrova-update-1\n" + feed.value("version", "") + "\n" + feed.value("minimum_supported_version", "") +
           "\n" + (feed.value("mandatory", false) ? "1" : "0") + "\n" + feed.value("download_url", "") + "\n" +
           sha + "\n";
}

// Throws invalid_argument when the key does not decode to 32 bytes and runtime_error when OpenSSL
// fails. It runs per feed request, so a bad key shows up there and not at startup.
std::string signFeedEntry(const Json& feed, const std::string& privateKeyBase64) {
    const std::string seed = base64Decode(privateKeyBase64);
    if (seed.size() != 32) throw std::invalid_argument("the update signing key must be 32 bytes");
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                     reinterpret_cast<const unsigned char*>(seed.data()), seed.size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const std::string message = signedText(feed);
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // The null checks come first because the OpenSSL calls need both objects. Ed25519 does its own
    // hashing, so no digest is named, and it signs the whole message in one call.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        throw std::runtime_error("the feed entry could not be signed");
    }
    return base64Encode(std::string(reinterpret_cast<const char*>(signature), length));
}

// Keeps the trailing slash: "/a/feed.json" gives "/a/", ready for a file name.
std::string feedFolder() {
    const std::string feed = wire::kUpdateFeedPath;
    return feed.substr(0, feed.rfind('/') + 1);
}

}  // namespace

void addUpdateHostRoutes(httplib::Server& server, ServiceContext& ctx, const std::string& installerBytes) {
    // The handlers share this one buffer; capturing a string by value would copy the whole
    // installer into each of them.
    const auto installer = std::make_shared<const std::string>(installerBytes);
    const std::string installerPath =
        feedFolder() + "kestrova-studio-setup-" + ctx.options.updateVersion + ".exe";
    // A configured checksum replaces the one computed from the bytes served.
    const std::string checksum = ctx.options.updateChecksum.value_or(sha256Hex(*installer));

    server.Get(exactPattern(wire::kUpdateFeedPath), [&ctx, installerPath, checksum, installer](
                                                        const httplib::Request& req, httplib::Response& res) {
        Json feed{{"version", ctx.options.updateVersion}};
        if (ctx.options.updateMinimumVersion)
            feed["minimum_supported_version"] = *ctx.options.updateMinimumVersion;
        feed["mandatory"] = ctx.options.updateMandatory;
        // Same scheme and host as the feed, which the client requires of the download.
        feed["download_url"] = ctx.options.updateDownloadOrigin.value_or(ctx.originFor(req)) + installerPath;
        feed["sha256"] = checksum;
        feed["size"] = installer->size();
        feed["release_notes"] = ctx.options.updateNotes;
        // Has to come after the fields above, because signedText() reads them from the feed. The
        // signature is not part of the text it signs.
        if (ctx.options.updateSigningKey) feed["signature"] = signFeedEntry(feed, *ctx.options.updateSigningKey);
        sendJson(res, feed);
    });

    server.Get(exactPattern(installerPath), [installer](const httplib::Request&, httplib::Response& res) {
        res.set_content(*installer, "application/octet-stream");
        res.set_header("Content-Disposition", "attachment; filename=\"kestrova-studio-setup.exe\"");
    });

    server.Get(exactPattern(wire::kPrivacyPath), [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta "
            "charset=\"utf-8\"><title>隐私政策</title></head>"
            "<body><h1>Zorlet 隐私政策</h1><p>本页面由本地服务提供，仅用于开发与演示。</p>"
            "<p>我们仅收集登录所需的手机号与设备信息，用于账户安全与服务额度结算。</p></body></html>\n",
            "text/html; charset=utf-8");
    });
}

}  // namespace kestrova::local
