#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

#include "core/json/json.h"

namespace kestrova {

// The signed-in account as the account service describes it.
struct UnifiedAccountInfo {
    QString id;
    QString phoneMasked;
    QString status = QStringLiteral("active");

    [[nodiscard]] static UnifiedAccountInfo fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
};

// The account session: access and refresh tokens of the account service.
struct UnifiedAccountSession {
    QString accessToken;
    QString refreshToken;
    QDateTime accessExpiresAt;
    QDateTime refreshExpiresAt;
    UnifiedAccountInfo account;

    [[nodiscard]] static UnifiedAccountSession fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    // New tokens and expiry dates from `json` where present; the account is kept.
    [[nodiscard]] UnifiedAccountSession copyWithTokens(const Json& json) const;
};

// One quota row of the account; the coin balance is the "Z_COIN" row.
struct QuotaBalance {
    QString quotaType;
    std::int64_t total = 0;
    std::int64_t used = 0;
    std::int64_t remaining = 0;

    [[nodiscard]] static QuotaBalance fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const QuotaBalance&, const QuotaBalance&) = default;
};

// Public display names of the service's engines.
struct PublicEngineInfo {
    QString imageEngineName = QStringLiteral("Kestrova Vision Engine");
    QString copyEngineName = QStringLiteral("Kestrova Copy Engine");
    QString posterEngineName = QStringLiteral("Kestrova Poster Engine");
    QString workflowEngineName = QStringLiteral("Kestrova 自研算法引擎");
    QString engineStatus = QStringLiteral("正常");

    [[nodiscard]] static PublicEngineInfo fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const PublicEngineInfo&, const PublicEngineInfo&) = default;
};

// The service session: the content service's bearer token with the quota rows and engine names.
struct StudioSession {
    QString token;
    QDateTime expiresAt;
    QList<QuotaBalance> quotaBalances;
    PublicEngineInfo publicEngineInfo;

    // DecodingError when the token is missing or not a text.
    [[nodiscard]] static StudioSession fromJson(const Json& json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const StudioSession&, const StudioSession&) = default;
};

// Answer of the health check; reaching it is what counts.
struct HealthStatus {
    std::optional<QString> status;
    std::optional<QString> api;
    std::optional<QString> database;
    std::optional<QString> redis;
    std::optional<QString> version;
    QDateTime timestamp;

    // DecodingError when a field is of another type than text.
    [[nodiscard]] static HealthStatus fromJson(const Json& json);
};

}  // namespace kestrova
