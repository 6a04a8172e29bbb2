#pragma once
// The server's worker threads. httplib gives every connection a thread for as long as it stays open, so a
// fixed pool is used up by a few dozen idle or slow clients (a long generate also holds one). This pool
// starts a thread whenever no idle one is waiting, up to a generous bound, keeps a few for reuse and lets
// the others end once they have been idle for a while: a burst of clients leaves no crowd behind.

#include <chrono>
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
    static constexpr std::size_t kKeptThreads = 4;

    WorkerPool(std::size_t maxThreads, std::chrono::milliseconds idleTimeout);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> task) override;
    // Runs what is queued, then joins every thread.
    void shutdown() override;

private:
    void work();
    // Joins the threads that ended for idleness. Call without holding the mutex.
    void joinEnded();

    const std::size_t m_maxThreads;
    const std::chrono::milliseconds m_idleTimeout;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;  // running
    std::vector<std::thread> m_ended;    // ended for idleness, not joined yet
    std::size_t m_idle = 0;              // threads waiting for a task
    bool m_stopping = false;
};

}  // namespace kestrova::local
