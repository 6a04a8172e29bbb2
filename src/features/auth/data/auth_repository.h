#pragma once
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/provider_container.h"
#include "core/session/session_records.h"

namespace kestrova {

class ApiClient;
class SecureTokenStorage;
class DeviceProfileService;

// Sign-in, sessions and quota at the account and content services; keeps the sessions stored.
class AccountRepository {
public:
    AccountRepository(std::shared_ptr<ApiClient> client, std::shared_ptr<SecureTokenStorage> storage,
                      std::shared_ptr<DeviceProfileService> deviceProfiles);

    QCoro::Task<> sendPhoneCode(QString phone);
    QCoro::Task<UnifiedAccountSession> verifyPhoneCode(QString code, QString phone);
    QCoro::Task<UnifiedAccountSession> refreshAccountSession(UnifiedAccountSession session);
    QCoro::Task<StudioSession> createUnifiedAccountSession(UnifiedAccountSession accountSession);
    QCoro::Task<QList<QuotaBalance>> getQuotaBalances();
    QCoro::Task<std::optional<StudioSession>> getStoredSession();
    QCoro::Task<std::optional<UnifiedAccountSession>> getStoredAccountSession();
    QCoro::Task<> saveSession(StudioSession session);
    QCoro::Task<> clearSession();
    // Clears both stored sessions whether or not the service answered, then reports its failure.
    QCoro::Task<> logoutAccount(UnifiedAccountSession accountSession);


    // Quota rows from the quota endpoint's payload: an array, or an object's "items"/"value"/itself.
    [[nodiscard]] static QList<QuotaBalance> quotaRowsFrom(const Json& payload);

private:
    std::shared_ptr<ApiClient> m_client;
    std::shared_ptr<SecureTokenStorage> m_storage;
    std::shared_ptr<DeviceProfileService> m_deviceProfiles;
};

extern const Provider<AccountRepository> accountRepositoryProvider;

}  // namespace kestrova
