// Service sessions (the studio token), quota and health. Envelope answers.

#include "routes.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// Reported by the health endpoint only.
constexpr const char* kServiceVersion = "local-1.0.0";

Json publicEngineInfo() {
    return Json{
        {"image_engine_name", "Kestrova Vision Engine"},
        {"copy_engine_name", "Kestrova Copy Engine"},
        {"poster_engine_name", "Kestrova Poster Engine"},
        {"workflow_engine_name", "Kestrova 自研算法引擎"},
        {"engine_status", "正常"},
    };
}

// Used for opening and for renewing, so both answers have the same form. It reads the account's
// balances, so call it with the state lock held.
Json studioSessionJson(const StudioSession& session, const Account& account) {
    return Json{
        {wire::kStudioTokenKey, session.token},
        {"expires_at", isoTime(session.expiresAt)},
        {"quota_balances", quotaRows(account)},
        {"public_engine_info", publicEngineInfo()},
    };
}

// Adds a session for the owner's account and returns the stored entry, not a copy. The caller must
// hold the state lock and finish with the reference before releasing it. Older sessions are left
// alone; replacing one is up to the caller.
StudioSession& openStudioSession(ServiceData& data, const ServiceContext& ctx, const AccountSession& owner,
                                 const std::string& deviceId) {
    StudioSession session;
    session.token = "ks_" + randomHex(24);
    session.accountId = owner.accountId;
    // Ties the token to the sign-in it came from; a renewal looks up that account session to
    // decide whether it may go ahead.
    session.accountSessionId = owner.id;
    session.deviceId = deviceId;
    session.expiresAt = ctx.state.now() + ctx.options.tokenLifetime;
    // A separate copy for the map key, because `session`, with the token inside it, is moved into
    // the map in the same call.
    const std::string token = session.token;
    return data.studioSessions.emplace(token, std::move(session)).first->second;
}

}  // namespace

void addSessionRoutes(httplib::Server& server, ServiceContext& ctx) {
    // Bearer = the account access token.
    server.Post(exactPattern(apiPath(wire::kStudioSessionPath)),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const std::string accessToken = bearerToken(req);
                    // Finds the account session behind the access token or throws 401. It runs
                    // twice, each time under the lock, and returns a reference into `data` that
                    // must not be kept past that lock.
                    const auto owner = [&](ServiceData& data) -> const AccountSession& {
                        const auto found = data.sessionByAccessToken.find(accessToken);
                        if (accessToken.empty() || found == data.sessionByAccessToken.end()) {
                            throw ApiError(401, "UNAUTHORIZED", "登录状态已失效，请重新登录。");
                        }
                        // Relies on each entry of `sessionByAccessToken` naming an existing
                        // session: whoever removes a session must remove its token entry too, or
                        // `at` throws.
                        const AccountSession& session = data.accountSessions.at(found->second);
                        // The end time itself counts as expired: a token that ends at 12:00:00 is
                        // refused at 12:00:00.
                        if (session.accessExpiresAt <= ctx.state.now()) {
                            throw ApiError(401, "TOKEN_EXPIRED", "登录已过期，请重新登录。");
                        }
                        return session;
                    };
                    // The token is checked before the body so that a signed-out caller always learns it
                    // first.
                    ctx.state.locked([&](ServiceData& data) { owner(data); });
                    const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
                    const std::string deviceId = requireText(body, wire::kDeviceIdKey);
                    // The values are read and dropped; of the device details only the id is kept
                    // in the session.
                    for (const char* key : {"device_name", "os", "os_version", "app_version"})
                        optionalText(body, key);

                    const Json answer = ctx.state.locked([&](ServiceData& data) {
                        // Clearing out comes before the lookup, so the reference taken next cannot
                        // point to a session that is then removed.
                        forgetStale(data, ctx.state.now(), ctx.options.smsResendInterval);
                        // Looked up again because the token may have expired or been withdrawn
                        // while the body was read.
                        const AccountSession& session = owner(data);
                        const StudioSession& opened = openStudioSession(data, ctx, session, deviceId);
                        return studioSessionJson(opened, data.accounts.at(session.accountId));
                    });
                    sendData(res, answer);
                });

    // No bearer: the body names the token. A token that merely expired may be renewed while its account
    // session lives; the old token stops working.
    server.Post(exactPattern(apiPath(wire::kStudioSessionRefreshPath)), [&ctx](const httplib::Request& req,
                                                                               httplib::Response& res) {
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const std::string token = requireText(body, wire::kStudioTokenKey);
        const std::string deviceId = requireText(body, wire::kDeviceIdKey);

        // The whole renewal happens under one lock, so two requests with the same old token cannot
        // both succeed: the second no longer finds it.
        const Json answer = ctx.state.locked([&](ServiceData& data) {
            const auto found = data.studioSessions.find(token);
            if (found == data.studioSessions.end()) {
                throw ApiError(401, "UNAUTHORIZED", "服务会话已失效，请重新登录。");
            }
            // A copy, because the entry is erased below while its device and account ids are still
            // needed.
            const StudioSession old = found->second;
            const auto owner = data.accountSessions.find(old.accountSessionId);
            // The limit is the account session's refresh time. The studio session's own
            // `expiresAt` is not looked at, which is why an expired token can still be renewed.
            if (owner == data.accountSessions.end() || owner->second.refreshExpiresAt <= ctx.state.now()) {
                // With its sign-in gone this token can never be renewed again, so it is dropped at
                // once.
                data.studioSessions.erase(found);
                throw ApiError(401, "UNAUTHORIZED", "服务会话已失效，请重新登录。");
            }
            // Refused without erasing the session, so the device it belongs to can go on using and
            // renewing it.
            if (!old.deviceId.empty() && old.deviceId != deviceId) {
                throw ApiError(401, "UNAUTHORIZED", "服务会话与当前设备不匹配，请重新登录。");
            }
            // From here on `found` is invalid; what follows uses the copy in `old`.
            data.studioSessions.erase(found);
            // The new session takes over the device id of the old one and gets a fresh token and a
            // full lifetime.
            const StudioSession& renewed = openStudioSession(data, ctx, owner->second, old.deviceId);
            return studioSessionJson(renewed, data.accounts.at(old.accountId));
        });
        sendData(res, answer);
    });

    server.Get(exactPattern(apiPath(wire::kQuotaPath)),
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const Json rows = ctx.state.locked(
                       [&](ServiceData& data) { return quotaRows(ctx.requireStudioAccount(data, req)); });
                   sendData(res, Json{{"items", rows}});
               });

    server.Get(exactPattern(apiPath(wire::kHealthPath)),
               [&ctx](const httplib::Request&, httplib::Response& res) {
                   // Needs neither a token nor the lock. Apart from the timestamp the answer is
                   // constant, so it shows that the server responds, not the state of a database.
                   sendData(res, Json{
                                     {"status", "ok"},
                                     {"api", "ok"},
                                     {"database", "ok"},
                                     {"redis", "ok"},
                                     {"version", kServiceVersion},
                                     {"timestamp", isoTime(ctx.state.now())},
                                 });
               });
}

}  // namespace kestrova::local
