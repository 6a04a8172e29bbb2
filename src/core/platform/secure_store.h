#pragma once
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

#include "core/platform/keychain_job_runner.h"

namespace QKeychain {
class Job;
}

namespace kestrova {

// A failure of the encrypted store (locked, missing, refused).
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's encrypted key-value store bound to the user.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // Nothing when the key holds nothing; SecureStoreError when the store fails.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    // Tells when a call waits on the user; nothing for stores that never prompt.
    virtual SecureStoreActivity* activity() { return nullptr; }
};

// The system keychain (Credential Store, Secret Service, Keychain) through QtKeychain.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString serviceName);
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    SecureStoreActivity* activity() override;

private:
    // Runs a job to its end; throws when it ran out of time (the runner then owns it).
    QCoro::Task<> finish(QKeychain::Job* job);

    QString m_service;
    KeychainJobRunner m_runner;
};

}  // namespace kestrova
