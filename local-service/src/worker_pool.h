#pragma once
// The server's worker threads. httplib gives every connection a thread for as long as it stays open, so a
// fixed pool is used up by a few dozen idle or slow clients (a long generate also holds one). This pool
// starts a thread whenever no idle one is waiting, up to a generous bound, and keeps them for reuse.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace kestrova::local {

class WorkerPool final : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t maxThreads);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> task) override;
    // Runs what is queued, then joins every thread.
    void shutdown() override;

private:
    void work();

    const std::size_t m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;  // threads waiting for a task
    bool m_stopping = false;
};

}  // namespace kestrova::local
