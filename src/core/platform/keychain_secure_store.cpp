#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <memory>

#include "core/platform/secure_store.h"

namespace kestrova {

namespace {
using namespace std::chrono_literals;

// The keychain answers through D-Bus or the OS; never wait for ever on it.
constexpr auto kKeychainTimeout = 20s;

struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};
template <class J>
using JobPtr = std::unique_ptr<J, JobDeleter>;

template <class J>
QCoro::Task<bool> runJob(J* job) {
    // Listen before starting: some back ends finish inside start().
    auto finished = qCoro(job, &QKeychain::Job::finished, kKeychainTimeout);
    job->start();
    const auto result = co_await std::move(finished);
    co_return result.has_value();
}

std::string describe(QKeychain::Job* job) {
    return QStringLiteral("encrypted store: %1").arg(job->errorString()).toStdString();
}
}  // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName) : m_service(std::move(serviceName)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setAutoDelete(false);
    job->setKey(key);
    if (!co_await runJob(job.get())) throw SecureStoreError("encrypted store: no answer");
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) throw SecureStoreError(describe(job.get()));
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
    job->setAutoDelete(false);
    job->setKey(key);
    job->setTextData(value);
    if (!co_await runJob(job.get())) throw SecureStoreError("encrypted store: no answer");
    if (job->error() != QKeychain::NoError) throw SecureStoreError(describe(job.get()));
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setAutoDelete(false);
    job->setKey(key);
    if (!co_await runJob(job.get())) throw SecureStoreError("encrypted store: no answer");
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw SecureStoreError(describe(job.get()));
    }
}

}  // namespace kestrova
