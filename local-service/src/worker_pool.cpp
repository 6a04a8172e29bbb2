#include "worker_pool.h"

#include <algorithm>
#include <system_error>

namespace kestrova::local {

WorkerPool::WorkerPool(std::size_t maxThreads, std::chrono::milliseconds idleTimeout)
    : m_maxThreads(maxThreads < 1 ? 1 : maxThreads),
      m_idleTimeout(std::max(idleTimeout, std::chrono::milliseconds(1))) {}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // Idle threads already woken for earlier tasks still count as idle until they take one.
        if (m_tasks.size() > m_idle && m_threads.size() < m_maxThreads) {
            try {
                m_threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                // Out of threads for now: the task waits for a running one.
                if (m_threads.empty()) throw;
            }
        }
        m_wake.notify_one();
    }
    joinEnded();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (std::thread& thread : threads) thread.join();
    joinEnded();
}

void WorkerPool::joinEnded() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(m_mutex);
        ended.swap(m_ended);
    }
    for (std::thread& thread : ended) thread.join();
}

void WorkerPool::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_idle;
        const bool woken =
            m_wake.wait_for(lock, m_idleTimeout, [this] { return !m_tasks.empty() || m_stopping; });
        --m_idle;
        if (!woken) {
            if (m_threads.size() <= kKeptThreads) continue;
            // Hand our own handle over to be joined by the next enqueue() or by shutdown(); once
            // shutdown() has taken the running list it joins us itself.
            const auto self = std::find_if(m_threads.begin(), m_threads.end(), [](const std::thread& t) {
                return t.get_id() == std::this_thread::get_id();
            });
            if (self == m_threads.end()) continue;
            m_ended.push_back(std::move(*self));
            m_threads.erase(self);
            return;
        }
        if (m_tasks.empty()) return;  // stopping, nothing left to run
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace kestrova::local
