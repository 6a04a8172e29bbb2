/*
 * Appends named time stamps to one mutex-guarded list while an atomic switch is on, and hands out
 * copies of that list.
 */
#include "core/logging/startup_trace.h"

#include <mutex>

namespace kestrova::startup_trace {

namespace {
std::atomic<bool> g_enabled{false};
std::mutex g_mutex;
std::vector<Mark>& kept() {
    static std::vector<Mark> marks;
    return marks;
}
}  // namespace

void enable() { g_enabled.store(true, std::memory_order_relaxed); }

bool enabled() { return g_enabled.load(std::memory_order_relaxed); }

void mark(const char* what) {
    if (!enabled()) return;
    // Read before the lock, so a wait for the mutex does not count into the time.
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(g_mutex);
    kept().push_back({what, now});
}

std::vector<Mark> marks() {
    const std::lock_guard lock(g_mutex);
    return kept();
}

}  // namespace kestrova::startup_trace
