#include "core/async/worker_pool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

namespace kestrova {

namespace {
std::mutex g_mutex;
bool g_endsWithApplication = false;

// Run as the application object goes, as Qt ends its own pool's threads: whatever a thread holds
// is freed, and whatever it logs is written, while the program's statics still exist.
void endWorkerThreads() {
    workerPool().waitForDone();
    const std::lock_guard lock(g_mutex);
    g_endsWithApplication = false;
}
}  // namespace

QThreadPool& workerPool() {
    // Never deleted: only its threads end, with each application object.
    static QThreadPool* const pool = new QThreadPool;
    const std::lock_guard lock(g_mutex);
    if (!g_endsWithApplication && QCoreApplication::instance()) {
        g_endsWithApplication = true;
        qAddPostRoutine(&endWorkerThreads);
    }
    return *pool;
}

void limitQtPool() {
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(QThread::idealThreadCount(), 4));
}

}  // namespace kestrova
