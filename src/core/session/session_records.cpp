/*
 * Converts the JSON of the account and content services into records, and most of the records back
 * under the same keys, so that what toJson writes can be read by fromJson. Account, quota and
 * engine records are read leniently, with a fallback for each field. StudioSession and
 * HealthStatus insist on an object first, and StudioSession also on its token. Nested records are
 * read and written by their own methods.
 */
#include "core/session/session_records.h"

#include "core/network/wire_contract.h"

namespace kestrova {

namespace {
const QString kEmpty;

// When no date can be read, the current time stands in, so the expiry is a valid date that has
// passed as soon as anyone compares it with the clock.
QDateTime dateOrNow(const Json& json, const char* key) {
    return dateOr(json, key).value_or(QDateTime::currentDateTime());
}

// Returns a reference, either into `json` or to the static empty object, so `json` must outlive
// its use. A missing key, a null and a value of another type all end in the empty object, which
// lets the nested fromJson fall back field by field.
const Json& objectOrEmpty(const Json& json, const char* key) {
    static const Json empty = Json::object();
    if (!json.is_object()) return empty;
    auto it = json.find(key);
    return it != json.end() && it->is_object() ? *it : empty;
}
}  // namespace

UnifiedAccountInfo UnifiedAccountInfo::fromJson(const Json& json) {
    UnifiedAccountInfo info;
    info.id = textOr(json, "id", kEmpty);
    info.phoneMasked = textOr(json, "phone_masked", kEmpty);
    info.status = textOr(json, "status", QStringLiteral("active"));
    return info;
}

Json UnifiedAccountInfo::toJson() const {
    Json json = Json::object();
    json["id"] = sstr(id);
    json["phone_masked"] = sstr(phoneMasked);
    json["status"] = sstr(status);
    return json;
}

// Nothing is required here: an answer without tokens still gives a session, with empty token
// texts, and one without an account gives an account whose status is "active".
UnifiedAccountSession UnifiedAccountSession::fromJson(const Json& json) {
    UnifiedAccountSession session;
    session.accessToken = textOr(json, "access_token", kEmpty);
    session.refreshToken = textOr(json, "refresh_token", kEmpty);
    session.accessExpiresAt = dateOrNow(json, "access_expires_at");
    session.refreshExpiresAt = dateOrNow(json, "refresh_expires_at");
    session.account = UnifiedAccountInfo::fromJson(objectOrEmpty(json, "account"));
    return session;
}

Json UnifiedAccountSession::toJson() const {
    Json json = Json::object();
    json["access_token"] = sstr(accessToken);
    json["refresh_token"] = sstr(refreshToken);
    json["access_expires_at"] = sstr(isoText(accessExpiresAt));
    json["refresh_expires_at"] = sstr(isoText(refreshExpiresAt));
    json["account"] = account.toJson();
    return json;
}

UnifiedAccountSession UnifiedAccountSession::copyWithTokens(const Json& json) const {
    // Starting from a full copy means that whatever the answer leaves out keeps its value: with
    // only "access_token" in it, the refresh token, both dates and the account stay. A null token
    // is ignored too, but an empty string is a string and replaces the old one.
    UnifiedAccountSession next = *this;
    if (json.is_object()) {
        if (auto it = json.find("access_token"); it != json.end() && it->is_string()) next.accessToken = qstr(*it);
        if (auto it = json.find("refresh_token"); it != json.end() && it->is_string()) next.refreshToken = qstr(*it);
    }
    // dateOrNow would be wrong here: a missing date must leave the known expiry alone, not move it
    // to the present.
    if (auto d = dateOr(json, "access_expires_at")) next.accessExpiresAt = *d;
    if (auto d = dateOr(json, "refresh_expires_at")) next.refreshExpiresAt = *d;
    return next;
}

QuotaBalance QuotaBalance::fromJson(const Json& json) {
    QuotaBalance row;
    row.quotaType = textOr(json, "quota_type", kEmpty);
    row.total = intOr(json, "total", 0);
    row.used = intOr(json, "used", 0);
    // Taken as sent, not worked out from the other two: a row with total 100 and used 30 but no
    // "remaining" gives 0, not 70.
    row.remaining = intOr(json, "remaining", 0);
    return row;
}

Json QuotaBalance::toJson() const {
    Json json = Json::object();
    json["quota_type"] = sstr(quotaType);
    json["total"] = total;
    json["used"] = used;
    json["remaining"] = remaining;
    return json;
}

PublicEngineInfo PublicEngineInfo::fromJson(const Json& json) {
    // Supplies the names set in the struct's member initializers as fallbacks, so they are written
    // in one place and an empty object yields a record equal to a default one.
    const PublicEngineInfo defaults;
    PublicEngineInfo info;
    info.imageEngineName = textOr(json, "image_engine_name", defaults.imageEngineName);
    info.copyEngineName = textOr(json, "copy_engine_name", defaults.copyEngineName);
    info.posterEngineName = textOr(json, "poster_engine_name", defaults.posterEngineName);
    info.workflowEngineName = textOr(json, "workflow_engine_name", defaults.workflowEngineName);
    info.engineStatus = textOr(json, "engine_status", defaults.engineStatus);
    return info;
}

Json PublicEngineInfo::toJson() const {
    Json json = Json::object();
    json["image_engine_name"] = sstr(imageEngineName);
    json["copy_engine_name"] = sstr(copyEngineName);
    json["poster_engine_name"] = sstr(posterEngineName);
    json["workflow_engine_name"] = sstr(workflowEngineName);
    json["engine_status"] = sstr(engineStatus);
    return json;
}

StudioSession StudioSession::fromJson(const Json& json) {
    requireObject(json, QT_TRANSLATE_NOOP("kestrova::Errors", "服务会话"));
    StudioSession session;
    auto it = json.find(wire::kStudioTokenKey);
    // Only presence and type are checked; an empty string passes as a token.
    if (it == json.end() || !it->is_string()) {
        throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "服务会话缺少令牌。")));
    }
    session.token = qstr(*it);
    session.expiresAt = dateOrNow(json, "expires_at");
    if (auto rows = json.find("quota_balances"); rows != json.end() && rows->is_array()) {
        for (const auto& row : *rows) {
            // Entries that are not objects are skipped and the others keep their order, so a list
            // of one row and a null gives one balance. A missing list gives none.
            if (row.is_object()) session.quotaBalances.append(QuotaBalance::fromJson(row));
        }
    }
    session.publicEngineInfo = PublicEngineInfo::fromJson(objectOrEmpty(json, "public_engine_info"));
    return session;
}

Json StudioSession::toJson() const {
    Json json = Json::object();
    json[wire::kStudioTokenKey] = sstr(token);
    json["expires_at"] = sstr(isoText(expiresAt));
    // Made an array from the start because a default Json is null, and a session without balances
    // would then be written as null instead of [].
    Json rows = Json::array();
    for (const auto& row : quotaBalances) rows.push_back(row.toJson());
    json["quota_balances"] = std::move(rows);
    json["public_engine_info"] = publicEngineInfo.toJson();
    return json;
}

HealthStatus HealthStatus::fromJson(const Json& json) {
    requireObject(json, QT_TRANSLATE_NOOP("kestrova::Errors", "健康检查结果"));
    HealthStatus health;
    health.status = optText(json, "status");
    health.api = optText(json, "api");
    health.database = optText(json, "database");
    health.redis = optText(json, "redis");
    health.version = optText(json, "version");
    const auto stamp = optText(json, "timestamp");
    QDateTime parsed = stamp ? QDateTime::fromString(*stamp, Qt::ISODateWithMs) : QDateTime();
    // A missing or unreadable time becomes the epoch, not the present as in dateOrNow, so the
    // field is always valid and does not pass for a fresh time.
    health.timestamp = parsed.isValid() ? parsed : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return health;
}

}  // namespace kestrova
