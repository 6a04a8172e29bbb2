#pragma once
// What the whole-program benches share: waiting on tasks without a test framework, the GUI
// thread's CPU time, resident memory, counting the rows views are told about, and signing in.
#include <QAbstractItemModel>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <ctime>
#include <exception>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "app/bootstrap.h"
#include "core/network/wire_contract.h"
#include "features/auth/application/auth_controller.h"
#include "support/fakes.h"

namespace kestrova::bench {

inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// One line of /proc/self/status, in KiB.
inline long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

inline void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class T>
T wait(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr failure;
    QEventLoop loop;
    auto drive = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        loop.quit();
    };
    auto running = drive();
    if (!result && !failure) loop.exec();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

inline void wait(QCoro::Task<> task) {
    bool done = false;
    std::exception_ptr failure;
    QEventLoop loop;
    auto drive = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = drive();
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
}

// Counts what the views hear from the models it watches.
class RowCounter {
public:
    void watch(QAbstractItemModel* model) {
        if (!model || m_watched.count(model)) return;
        m_watched.insert(model);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](auto&, int a, int b) { m_rows += b - a + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](auto&, int a, int b) { m_rows += b - a + 1; });
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& a, const QModelIndex& b) { m_rows += b.row() - a.row() + 1; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this, model] { m_rows += model->rowCount(); });
    }
    int take() { return std::exchange(m_rows, 0); }

private:
    std::set<QAbstractItemModel*> m_watched;
    int m_rows = 0;
};

// The whole program against the service at `apiBaseUrl`, with stores in memory and the picture
// cache under `cacheRoot`.
inline void startProgram(const std::string& apiBaseUrl, const QString& cacheRoot, StartedApp& started) {
    qputenv("XDG_CACHE_HOME", cacheRoot.toUtf8());
    AppConfig config = AppConfig::fromEnvironmentName(QStringLiteral("production"));
    config.apiBaseUrl = QString::fromStdString(apiBaseUrl);
    // The feed beside the API: the same stand-in answers it.
    config.updateFeedUrl = QUrl(config.apiBaseUrl).resolved(QUrl(QString::fromLatin1(wire::kUpdateFeedPath))).toString();
    startUp({std::make_shared<testkit::MemoryKeyValueStore>(), std::make_shared<testkit::MemorySecureStore>(), config,
             QString()},
            started);
}

// Signs in through the account controller, as the sign-in screen would.
inline void signIn(AccountController& account, const QString& phone, const QString& code) {
    while (!account.initialized()) spin(20);
    wait(account.setPrivacyPolicyAccepted(true));
    (void)wait(account.sendPhoneCode(phone));
    (void)wait(account.verifyPhoneCode(code, phone));
    while (!account.hasStudioSession()) spin(20);
}

}  // namespace kestrova::bench
