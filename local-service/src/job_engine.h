#pragma once
// Generations run for real: a job waits in the queue (PENDING), then works (PROCESSING) with rising
// progress and changing stages. Every wait ends early when the job is cancelled or the service stops;
// the state lock is never held while waiting.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "routes.h"

namespace kestrova::local {

// How generations end: every output made, the last output of each job missing, or nothing made.
enum class Outcome { Success, Partial, Fail };
std::optional<Outcome> parseOutcome(std::string_view text);
const char* outcomeName(Outcome outcome);

class JobEngine {
public:
    JobEngine() = default;
    ~JobEngine();
    JobEngine(const JobEngine&) = delete;
    JobEngine& operator=(const JobEngine&) = delete;

    void start(Outcome outcome);
    // Wakes every wait, refuses new background work and joins the running threads.
    void stop();
    [[nodiscard]] bool stopping() const;

    // Waits up to `d`; returns early on wake() or stop(). False once the service is stopping.
    bool pause(std::chrono::steady_clock::duration d);
    // Ends the current waits early (a job was cancelled).
    void wake();
    // Runs `work` on a background thread that stop() joins; false when stopping.
    bool spawn(std::function<void()> work);

    [[nodiscard]] Outcome outcome() const { return m_outcome.load(); }
    void setOutcome(Outcome outcome) { m_outcome.store(outcome); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_wakeup;
    bool m_stopping = false;
    std::uint64_t m_wakeups = 0;
    std::list<Worker> m_workers;
    std::atomic<Outcome> m_outcome{Outcome::Success};
};

// Moves one job of one account through its states.
class JobDriver {
public:
    JobDriver(ServiceContext& ctx, std::string accountId, std::string jobId);

    // Stays PENDING for `d`. False when the job was cancelled or the service is stopping.
    bool queue(std::chrono::steady_clock::duration d);
    // PROCESSING at `stage` while the progress rises to `progressTo` over `d`. False as above.
    bool work(const std::string& stage, int progressTo, std::chrono::steady_clock::duration d);
    // Runs f(data, account, job) under the lock; false when the job is gone.
    bool update(const std::function<void(ServiceData&, Account&, JobRecord&)>& f);
    [[nodiscard]] bool stopping() const;
    // Ends the job as FAILED because the service stops.
    void endStopped();

private:
    // The job's status and progress now; nullopt when it is gone.
    std::optional<std::pair<std::string, int>> snapshot();

    ServiceContext& m_ctx;
    std::string m_accountId;
    std::string m_jobId;
};

// A text job (copy plan, poster copy): queued, then one stage after the other over `duration`; then
// `finish` runs under the lock and sets the job's end (status, stage, error).
void runTextJob(ServiceContext& ctx, const std::string& accountId, const std::string& jobId,
                const std::vector<std::string>& stages, std::chrono::steady_clock::duration duration,
                const std::function<void(Account&, JobRecord&)>& finish);

// Waits until the job has ended (or the service stops).
void waitForJobEnd(ServiceContext& ctx, const std::string& accountId, const std::string& jobId);

}  // namespace kestrova::local
