#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

#include "core/logging/startup_trace.h"
#include "core/platform/secure_store.h"

namespace kestrova {

namespace {
using namespace std::chrono_literals;

// The keychain answers through D-Bus or the OS; never wait for ever on it.
constexpr auto kKeychainTimeout = 20s;
// Past this a job is most likely waiting on an unlock prompt; the views say so.
constexpr auto kPromptAfter = 1500ms;

struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};
template <class J>
using JobPtr = std::unique_ptr<J, JobDeleter>;

std::string describe(QKeychain::Job* job) {
    return QStringLiteral("encrypted store: %1").arg(job->errorString()).toStdString();
}

const char* const kNoAnswer = "encrypted store: no answer (a keyring prompt may be open)";
const char* const kStalled = "encrypted store: still waiting on an open keyring prompt";
}  // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName)
    : m_service(std::move(serviceName)), m_runner(kKeychainTimeout, kPromptAfter) {}

SecureStoreActivity* KeychainSecureStore::activity() { return m_runner.activity(); }

QCoro::Task<> KeychainSecureStore::finish(QKeychain::Job* job) {
    job->setAutoDelete(false);
    // Bound to a variable first: awaiting inside the condition miscompiles with GCC 12.
    const bool finished = co_await m_runner.run(job);
    // On time-out the runner keeps the job until the back end lets go of it.
    if (!finished) throw SecureStoreError(kNoAnswer);
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    if (m_runner.stalled()) throw SecureStoreError(kStalled);
    auto* created = new QKeychain::ReadPasswordJob(m_service);
    created->setKey(key);
    startup_trace::mark("keyring read asked");
    co_await finish(created);
    startup_trace::mark("keyring read answered");
    const JobPtr<QKeychain::ReadPasswordJob> job(created);
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) throw SecureStoreError(describe(job.get()));
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    if (m_runner.stalled()) throw SecureStoreError(kStalled);
    auto* created = new QKeychain::WritePasswordJob(m_service);
    created->setKey(key);
    created->setTextData(value);
    co_await finish(created);
    const JobPtr<QKeychain::WritePasswordJob> job(created);
    if (job->error() != QKeychain::NoError) throw SecureStoreError(describe(job.get()));
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    if (m_runner.stalled()) throw SecureStoreError(kStalled);
    auto* created = new QKeychain::DeletePasswordJob(m_service);
    created->setKey(key);
    co_await finish(created);
    const JobPtr<QKeychain::DeletePasswordJob> job(created);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw SecureStoreError(describe(job.get()));
    }
}

}  // namespace kestrova
