// Account service: SMS sign-in, account token renewal and logout. Plain JSON; failures carry "detail".

#include <regex>

#include "routes.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// Signs a phone in with a one-time code and keeps its token pair alive until logout. Starting
// stores one challenge per phone, verifying spends it and creates a session, and refreshing swaps
// both tokens of that session. Sessions are stored by id, with two indexes leading from the access
// and the refresh token to that id; rotateTokens and eraseAccountSession keep the three maps in
// step. The handlers read the request before taking the state lock, change the data inside it and
// send the answer after it.
constexpr int kMaxCodeAttempts = 5;

bool isPhoneNumber(const std::string& phone) {
    static const std::regex pattern("1[0-9]{10}");
    // regex_match must cover the whole string, so a +86 in front or a twelfth digit is refused.
    return std::regex_match(phone, pattern);
}

std::string requirePhone(const Json& body) {
    std::string phone = requireText(body, "phone_number");
    if (!isPhoneNumber(phone)) throw ApiError(400, "INVALID_PHONE", "请输入正确的 11 位手机号。");
    return phone;
}

// Unknown, expired and wrong-device tokens share this answer, so a client handles them alike by
// signing in again.
[[noreturn]] void signInExpired() {
    throw ApiError(401, "UNAUTHORIZED", "登录已失效，请重新验证手机号。");
}

// Takes the id by value: callers pass references into the maps this erases from.
void eraseAccountSession(ServiceData& data, const std::string sessionId) {
    const auto it = data.accountSessions.find(sessionId);
    // An id already gone is no error: logout relies on this when both of its tokens name the same
    // session.
    if (it == data.accountSessions.end()) return;
    // The index keys are read from the session itself, so the session has to be erased last.
    data.sessionByAccessToken.erase(it->second.accessToken);
    data.sessionByRefreshToken.erase(it->second.refreshToken);
    std::erase_if(data.studioSessions,
                  [&](const auto& entry) { return entry.second.accountSessionId == sessionId; });
    data.accountSessions.erase(it);
}

// New access and refresh tokens for the session; the old ones stop working.
void rotateTokens(ServiceData& data, AccountSession& session, const Options& options, TimePoint now) {
    // The old tokens are the index keys and must go before the fields are overwritten; afterwards
    // their entries could no longer be found and would still lead to this session.
    data.sessionByAccessToken.erase(session.accessToken);
    data.sessionByRefreshToken.erase(session.refreshToken);
    session.accessToken = "ka_" + randomHex(24);
    session.refreshToken = "kr_" + randomHex(24);
    session.accessExpiresAt = now + options.accountAccessLifetime;
    // The refresh deadline restarts in full each time: with 30 days, a refresh on day 20 keeps the
    // session until day 50.
    session.refreshExpiresAt = now + options.accountRefreshLifetime;
    data.sessionByAccessToken[session.accessToken] = session.id;
    data.sessionByRefreshToken[session.refreshToken] = session.id;
}

Json sessionJson(const AccountSession& session, const Account& account) {
    return Json{
        {"access_token", session.accessToken},
        {"refresh_token", session.refreshToken},
        {"token_type", "Bearer"},
        {"access_expires_at", isoTime(session.accessExpiresAt)},
        {"refresh_expires_at", isoTime(session.refreshExpiresAt)},
        {"account",
         {{"id", account.id}, {"phone_masked", maskPhone(account.phone)}, {"status", account.status}}},
    };
}

// A known phone gets its existing account back and the signup grant is paid only on creation, so
// signing in again does not earn it twice. The reference points into data.accounts and is meant
// for use under the state lock.
Account& findOrCreateAccount(ServiceData& data, const Options& options, const std::string& phone,
                             TimePoint now) {
    if (const auto known = data.accountByPhone.find(phone); known != data.accountByPhone.end()) {
        return data.accounts.at(known->second);
    }
    Account account;
    account.id = "acc_" + randomHex(8);
    account.phone = phone;
    account.createdAt = now;
    if (options.signupGrant > 0)
        credit(account, options.signupGrant, action::kSignupGrant, "signup", now, "account", account.id);
    data.accountByPhone[phone] = account.id;
    // Copied first, because the account is moved from in the same call that needs its id as the
    // key.
    const std::string id = account.id;
    return data.accounts.emplace(id, std::move(account)).first->second;
}

}  // namespace

// The handlers keep a reference to ctx, so it must outlive the server.
void addAccountRoutes(httplib::Server& server, ServiceContext& ctx) {
    server.Post(exactPattern(apiPath(wire::kPhoneStartPath)), [&ctx](const httplib::Request& req,
                                                                     httplib::Response& res) {
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const std::string phone = requirePhone(body);
        optionalText(body, "device_id");
        optionalText(body, "platform");

        const std::string code = ctx.options.smsCode.value_or(randomDigits(6));
        ctx.state.locked([&](ServiceData& data) {
            const TimePoint now = ctx.state.now();
            forgetStale(data, now, ctx.options.smsResendInterval);
            if (const auto last = data.smsByPhone.find(phone); last != data.smsByPhone.end()) {
                // Rounded up so that a part of a second still blocks: 59.5 s into a 60 s interval
                // leaves 0.5 s, reported as 1. The wait reaches 0 only once the whole interval has
                // passed.
                const auto wait = std::chrono::ceil<std::chrono::seconds>(
                    last->second.issuedAt + ctx.options.smsResendInterval - now);
                if (wait.count() > 0) {
                    throw ApiError(429, "SMS_TOO_FREQUENT",
                                   "验证码发送过于频繁，请 " + std::to_string(wait.count()) + " 秒后再试。");
                }
            }
            // Replaces the phone's earlier challenge, so the old code stops working and a phone
            // locked by wrong codes can try again with a fresh count.
            data.smsByPhone[phone] = SmsChallenge{code, now, now + ctx.options.smsCodeLifetime, 0, false};
        });
        // Runs after the lock is released, so a slow callback does not hold up other requests.
        if (ctx.options.onSmsCode) ctx.options.onSmsCode(maskPhone(phone), code);

        sendJson(res, Json{{"sent", true},
                           {"phone_masked", maskPhone(phone)},
                           {"expires_in", ctx.options.smsCodeLifetime.count()},
                           {"resend_after", ctx.options.smsResendInterval.count()}});
    });

    server.Post(exactPattern(apiPath(wire::kPhoneVerifyPath)), [&ctx](const httplib::Request& req,
                                                                      httplib::Response& res) {
        const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
        const std::string phone = requirePhone(body);
        const std::string code = requireText(body, "code");
        const std::string deviceId = optionalText(body, "device_id");
        optionalText(body, "device_name");
        optionalText(body, "platform");

        const Json answer = ctx.state.locked([&](ServiceData& data) {
            const TimePoint now = ctx.state.now();
            forgetStale(data, now, ctx.options.smsResendInterval);
            const auto found = data.smsByPhone.find(phone);
            // A code already used or locked gets the same answer as one never requested.
            if (found == data.smsByPhone.end() || found->second.spent) {
                throw ApiError(400, "SMS_CODE_MISSING", "请先获取短信验证码。");
            }
            SmsChallenge& challenge = found->second;
            // The deadline itself is already too late: with 300 s, a code works until just before
            // the 300th second.
            if (challenge.expiresAt <= now)
                throw ApiError(400, "SMS_CODE_EXPIRED", "验证码已过期，请重新获取。");
            if (challenge.code != code) {
                // Counted before the comparison, so four wrong codes answer INVALID and the fifth
                // locks; after that even the right code is refused.
                if (++challenge.failedAttempts >= kMaxCodeAttempts) {
                    challenge.spent = true;
                    throw ApiError(400, "SMS_CODE_LOCKED", "验证码错误次数过多，请重新获取。");
                }
                throw ApiError(400, "SMS_CODE_INVALID", "验证码错误，请重新输入。");
            }
            // Spent under the same lock that checked it, so two requests at once cannot both sign
            // in with one code.
            challenge.spent = true;

            Account& account = findOrCreateAccount(data, ctx.options, phone, now);
            AccountSession session;
            session.id = "as_" + randomHex(8);
            session.accountId = account.id;
            session.deviceId = deviceId;
            // Must come before the emplace, which copies the session: filled in later, the stored
            // copy would lack its tokens. The index entries written here name an id that the next
            // line stores.
            rotateTokens(data, session, ctx.options, now);
            const AccountSession& stored = data.accountSessions.emplace(session.id, session).first->second;
            return sessionJson(stored, account);
        });
        sendJson(res, answer);
    });

    server.Post(exactPattern(apiPath(wire::kAccountRefreshPath)),
                [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const Json body = parseJsonObject(req, ctx.options.jsonBodyLimit);
                    const std::string refreshToken = requireText(body, "refresh_token");
                    const std::string deviceId = optionalText(body, wire::kDeviceIdKey);

                    const Json answer = ctx.state.locked([&](ServiceData& data) {
                        const TimePoint now = ctx.state.now();
                        const auto found = data.sessionByRefreshToken.find(refreshToken);
                        // A refresh token already swapped for a new one ends here too, so each
                        // works once.
                        if (found == data.sessionByRefreshToken.end()) signInExpired();
                        AccountSession& session = data.accountSessions.at(found->second);
                        if (session.refreshExpiresAt <= now) {
                            // session refers into the map and dangles after this call;
                            // signInExpired throws, so it is not read again.
                            eraseAccountSession(data, session.id);
                            signInExpired();
                        }
                        // A refresh token works only on the device it was issued to.
                        if (!session.deviceId.empty() && session.deviceId != deviceId) signInExpired();
                        rotateTokens(data, session, ctx.options, now);
                        return sessionJson(session, data.accounts.at(session.accountId));
                    });
                    sendJson(res, answer);
                });

    server.Post(exactPattern(apiPath(wire::kAccountLogoutPath)), [&ctx](const httplib::Request& req,
                                                                        httplib::Response& res) {
        const std::string accessToken = bearerToken(req);
        // A logout without a body is accepted and ends just the session of the access token.
        const Json body = req.body.empty() ? Json::object() : parseJsonObject(req, ctx.options.jsonBodyLimit);
        const std::string refreshToken = optionalText(body, "refresh_token");
        optionalText(body, wire::kDeviceIdKey);

        ctx.state.locked([&](ServiceData& data) {
            // An access token that merely expired may still log out: logging out only takes rights away.
            const auto found = data.sessionByAccessToken.find(accessToken);
            if (accessToken.empty() || found == data.sessionByAccessToken.end()) signInExpired();
            // Both ids are copied because the erases below remove the entries they come from.
            const std::string sessionId = found->second;
            const std::string accountId = data.accountSessions.at(sessionId).accountId;
            // The refresh token may name another session, which is ended as well if it belongs to
            // the same account. An unknown token or one of another account is ignored, and the
            // logout still goes through.
            if (const auto other = data.sessionByRefreshToken.find(refreshToken);
                other != data.sessionByRefreshToken.end() &&
                data.accountSessions.at(other->second).accountId == accountId) {
                eraseAccountSession(data, other->second);
            }
            eraseAccountSession(data, sessionId);
        });
        sendJson(res, Json{{"logged_out", true}});
    });
}

}  // namespace kestrova::local
