/*
 * Trades a phone code for an account session, trades that session's access token for a studio
 * session, and reads quota rows. Each call that needs the device asks the profile service first,
 * builds a JSON body, posts it through the client and turns the answer into a record. A session
 * obtained from the service is stored before it is returned, so a caller that has one can count on
 * the stored copy. The repository holds no session of its own: callers pass one in or read back
 * the stored one.
 */
#include "features/auth/data/auth_repository.h"

#include <QUrl>

#include "core/device/device_profile_service.h"
#include "core/network/api_client.h"
#include "core/network/wire_contract.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "core/storage/secure_token_storage.h"

namespace kestrova {

namespace {
// Reads each byte as one Latin-1 character, so the wire paths have to stay plain ASCII.
QString path(const char* p) { return QString::fromLatin1(p); }
}  // namespace

AccountRepository::AccountRepository(std::shared_ptr<ApiClient> client, std::shared_ptr<SecureTokenStorage> storage,
                                     std::shared_ptr<DeviceProfileService> deviceProfiles)
    : m_client(std::move(client)), m_storage(std::move(storage)), m_deviceProfiles(std::move(deviceProfiles)) {}

// The phone number is taken by value, as in the other coroutines here: the copy lives in the
// coroutine frame, while a reference could dangle once the first co_await suspends. The answer's
// body is dropped; only a failure reaches the caller.
QCoro::Task<> AccountRepository::sendPhoneCode(QString phone) {
    const DeviceProfile profile = co_await m_deviceProfiles->getCurrentProfile();
    Json body = Json::object();
    body["phone_number"] = sstr(phone);
    body["device_id"] = sstr(profile.deviceId);
    body["platform"] = sstr(profile.platform);
    co_await m_client->postRawJson(path(wire::kPhoneStartPath), std::move(body));
}

QCoro::Task<UnifiedAccountSession> AccountRepository::verifyPhoneCode(QString code, QString phone) {
    const DeviceProfile profile = co_await m_deviceProfiles->getCurrentProfile();
    Json body = Json::object();
    body["phone_number"] = sstr(phone);
    body["code"] = sstr(code);
    body["device_id"] = sstr(profile.deviceId);
    body["device_name"] = sstr(profile.deviceName);
    body["platform"] = sstr(profile.platform);
    const Json answer = co_await m_client->postRawJson(path(wire::kPhoneVerifyPath), std::move(body));
    UnifiedAccountSession session = UnifiedAccountSession::fromJson(answer);
    // A failed request or an unreadable answer throws before this point and leaves the stored
    // session as it was.
    co_await m_storage->saveAccountSession(session);
    co_return session;
}

QCoro::Task<UnifiedAccountSession> AccountRepository::refreshAccountSession(UnifiedAccountSession session) {
    const DeviceProfile profile = co_await m_deviceProfiles->getCurrentProfile();
    Json body = Json::object();
    body["refresh_token"] = sstr(session.refreshToken);
    body["device_id"] = sstr(profile.deviceId);
    const Json answer = co_await m_client->postRawJson(path(wire::kAccountRefreshPath), std::move(body));
    // The new session is built from the old one plus the answer, so the caller must go on with the
    // returned copy; the one passed in keeps its old tokens.
    UnifiedAccountSession next = session.copyWithTokens(answer);
    co_await m_storage->saveAccountSession(next);
    co_return next;
}

// Needs a current account access token, which goes beside the body and not in it. The platform is
// sent as "os" here, but as "platform" in the phone calls.
QCoro::Task<StudioSession> AccountRepository::createUnifiedAccountSession(UnifiedAccountSession accountSession) {
    const DeviceProfile profile = co_await m_deviceProfiles->getCurrentProfile();
    Json body = Json::object();
    body["device_id"] = sstr(profile.deviceId);
    body["device_name"] = sstr(profile.deviceName);
    body["os"] = sstr(profile.platform);
    body["os_version"] = sstr(profile.osVersion);
    body["app_version"] = sstr(profile.appVersion);
    const Json payload =
        co_await m_client->postPublicJson(path(wire::kStudioSessionPath), accountSession.accessToken, std::move(body));
    StudioSession session = StudioSession::fromJson(payload);
    co_await m_storage->saveSession(session);
    co_return session;
}

// Picks the array to read, then converts it row by row in order. For {"items": null, "value": [a,
// b]} the null is passed over and two rows come back. A non-null "items" wins even when it is not
// an array, and "value" is then not tried.
QList<QuotaBalance> AccountRepository::quotaRowsFrom(const Json& payload) {
    // Points into the payload instead of copying it, so it is valid only as long as the payload
    // is.
    const Json* rows = &payload;
    if (payload.is_object()) {
        // A null member counts as absent.
        if (auto it = payload.find("items"); it != payload.end() && !it->is_null()) rows = &*it;
        else if (auto value = payload.find("value"); value != payload.end() && !value->is_null()) rows = &*value;
    }
    QList<QuotaBalance> result;
    // Covers an object with neither member, where the pointer still names the object itself: the
    // result is an empty list, not an error.
    if (!rows->is_array()) return result;
    for (const auto& row : *rows) {
        // The label is only marked for translation here, under the Errors context; it is not
        // translated at this point.
        requireObject(row, QT_TRANSLATE_NOOP("kestrova::Errors", "额度记录"));
        result.append(QuotaBalance::fromJson(row));
    }
    return result;
}

QCoro::Task<QList<QuotaBalance>> AccountRepository::getQuotaBalances() {
    const Json payload = co_await m_client->getJson(path(wire::kQuotaPath));
    co_return quotaRowsFrom(payload);
}

QCoro::Task<std::optional<StudioSession>> AccountRepository::getStoredSession() {
    co_return co_await m_storage->readSession();
}

QCoro::Task<std::optional<UnifiedAccountSession>> AccountRepository::getStoredAccountSession() {
    co_return co_await m_storage->readAccountSession();
}

QCoro::Task<> AccountRepository::saveSession(StudioSession session) { co_await m_storage->saveSession(session); }

// Drops the studio session alone; the account session stays stored, and logoutAccount clears it
// separately.
QCoro::Task<> AccountRepository::clearSession() { co_await m_storage->clearSession(); }

QCoro::Task<> AccountRepository::logoutAccount(UnifiedAccountSession accountSession) {
    // C++ forbids co_await inside a catch handler, so the failure is kept here and the clearing
    // runs after the try block. Reading the device profile is inside the try as well, so its
    // failure does not stop the clearing either.
    std::exception_ptr failure;
    try {
        const DeviceProfile profile = co_await m_deviceProfiles->getCurrentProfile();
        Json body = Json::object();
        body["refresh_token"] = sstr(accountSession.refreshToken);
        body["device_id"] = sstr(profile.deviceId);
        co_await m_client->postRawJson(path(wire::kAccountLogoutPath), std::move(body), accountSession.accessToken);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await m_storage->clearAccountSession();
    co_await m_storage->clearSession();
    // Comes last, so the caller learns of the failed request when both sessions are already gone
    // from storage.
    if (failure) std::rethrow_exception(failure);
}

const Provider<AccountRepository> accountRepositoryProvider(
    "accountRepositoryProvider", [](ProviderContainer& c) {
        return std::make_shared<AccountRepository>(c.watch(apiClientProvider), c.watch(secureTokenStorageProvider),
                                                   c.watch(deviceProfileServiceProvider));
    });

}  // namespace kestrova
