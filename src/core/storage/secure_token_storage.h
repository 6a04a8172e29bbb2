#pragma once
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/platform/secure_store.h"
#include "core/storage/app_preferences.h"
#include "core/session/session_records.h"

namespace kestrova {

// Keeps the sessions and the device id in the encrypted store, with a preferences copy only
// while the encrypted store cannot be used. Failures of the encrypted store never reach callers.
class SecureTokenStorage {
public:
    SecureTokenStorage(std::shared_ptr<SecureStore> secureStore, std::shared_ptr<AppPreferences> preferences);

    static constexpr const char* kServiceSessionKey = "kestrova_studio_session";
    static constexpr const char* kAccountSessionKey = "zorlet_account_session";
    static constexpr const char* kDeviceIdKey = "kestrova_device_id";

    QCoro::Task<> saveSession(StudioSession session);
    QCoro::Task<std::optional<StudioSession>> readSession();
    QCoro::Task<std::optional<QString>> readServiceToken();
    QCoro::Task<> clearSession();

    QCoro::Task<> saveAccountSession(UnifiedAccountSession session);
    QCoro::Task<std::optional<UnifiedAccountSession>> readAccountSession();
    QCoro::Task<> clearAccountSession();

    // Tells when the encrypted store waits on a desktop prompt; null for stores that never do.
    [[nodiscard]] SecureStoreActivity* storeActivity() const { return m_secure->activity(); }

    QCoro::Task<> saveDeviceId(QString id);
    QCoro::Task<std::optional<QString>> readStoredDeviceId();

private:
    enum class Entry { service, account };
    QCoro::Task<> saveEntry(Entry entry, QString json);
    QCoro::Task<std::optional<QString>> readEntry(Entry entry);
    QCoro::Task<> clearEntry(Entry entry);

    std::shared_ptr<SecureStore> m_secure;
    std::shared_ptr<AppPreferences> m_preferences;
};

}  // namespace kestrova
