#pragma once
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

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

    // What the store last held for an entry, so that every request does not ask the desktop's
    // keyring again. `generation` moves with each save or clear: a read that started before one
    // does not leave its older text behind.
    struct Remembered {
        bool known = false;
        std::optional<QString> text;
        quint64 generation = 0;
    };
    Remembered& remembered(Entry entry) { return entry == Entry::service ? m_service : m_account; }
    void remember(Entry entry, std::optional<QString> text);

    std::shared_ptr<SecureStore> m_secure;
    std::shared_ptr<AppPreferences> m_preferences;
    Remembered m_service;
    Remembered m_account;
    // The service session's text last read whole, and its token.
    std::optional<std::pair<QString, QString>> m_tokenOfText;
};

}  // namespace kestrova
