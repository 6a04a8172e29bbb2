// The web host: the update feed with its installer, and the privacy page the sign-in screen links to.

#include <memory>

#include "routes.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

std::string feedFolder() {
    const std::string feed = wire::kUpdateFeedPath;
    return feed.substr(0, feed.rfind('/') + 1);
}

}  // namespace

void addUpdateHostRoutes(httplib::Server& server, ServiceContext& ctx, const std::string& installerBytes) {
    const auto installer = std::make_shared<const std::string>(installerBytes);
    const std::string installerPath =
        feedFolder() + "kestrova-studio-setup-" + ctx.options.updateVersion + ".exe";
    const std::string checksum = sha256Hex(*installer);

    server.Get(exactPattern(wire::kUpdateFeedPath), [&ctx, installerPath, checksum, installer](
                                                        const httplib::Request& req, httplib::Response& res) {
        Json feed{{"version", ctx.options.updateVersion}};
        if (ctx.options.updateMinimumVersion)
            feed["minimum_supported_version"] = *ctx.options.updateMinimumVersion;
        feed["mandatory"] = ctx.options.updateMandatory;
        // Same scheme and host as the feed, which the client requires of the download.
        feed["download_url"] = ctx.originFor(req) + installerPath;
        feed["sha256"] = checksum;
        feed["size"] = installer->size();
        feed["release_notes"] = ctx.options.updateNotes;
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
