/*
 * On glibc a repeating timer puts malloc_trim on the worker pool; elsewhere no timer starts and
 * trim() does nothing.
 */
#include "core/platform/allocator_trim.h"

#include <QtConcurrent/QtConcurrentRun>

#include "core/async/worker_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestrova {

AllocatorTrimmer::AllocatorTrimmer(std::chrono::milliseconds period, QObject* parent) : QObject(parent) {
#if defined(__GLIBC__)
    // Whole-second accuracy is enough here and lets the system group wake-ups.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AllocatorTrimmer::trim);
    m_timer.start(period);
#else
    Q_UNUSED(period);
#endif
}

// A future that was never assigned counts as finished, so this returns at once when no trim has
// run.
AllocatorTrimmer::~AllocatorTrimmer() { m_running.waitForFinished(); }

void AllocatorTrimmer::trim() {
#if defined(__GLIBC__)
    // One at a time: a slow trim is not queued behind again.
    if (m_running.isRunning()) return;
    m_running = QtConcurrent::run(&workerPool(), [] { (void)malloc_trim(0); });
#endif
}

}  // namespace kestrova
