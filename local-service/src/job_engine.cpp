/*
 * Moves background generation jobs forward in time: JobEngine owns the worker threads and one
 * shared wait, while JobDriver changes a single stored job in short locked updates between those
 * waits. A cancel arrives as a changed job status, so the loops read the status again after a wait
 * and give up once the job is no longer running. runTextJob chains queue, work and a final update
 * into a whole job. The engine's own mutex guards the stop flag, the wake counter and the worker
 * list; jobs lie behind the state's lock.
 */
#include "job_engine.h"

#include <algorithm>
#include <iostream>

#include "studio.h"

namespace kestrova::local {

namespace {

constexpr auto kTick = std::chrono::milliseconds(50);  // how often a working job moves its progress

}  // namespace

// The match is exact and case-sensitive; other text gives nullopt, which the options check uses to
// refuse a bad setting.
std::optional<Outcome> parseOutcome(std::string_view text) {
    if (text == "success") return Outcome::Success;
    if (text == "partial") return Outcome::Partial;
    if (text == "fail") return Outcome::Fail;
    return std::nullopt;
}

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Partial:
            return "partial";
        case Outcome::Fail:
            return "fail";
        case Outcome::Success:
            break;
    }
    return "success";
}

// Destroying a std::thread that is still joinable ends the process, so the workers are joined here
// even if nobody called stop(). A second stop() finds an empty list.
JobEngine::~JobEngine() {
    stop();
}

void JobEngine::start(Outcome outcome) {
    std::lock_guard lock(m_mutex);
    // Clears the flag left by an earlier stop(), after which spawn() and pause() work again.
    m_stopping = false;
    m_outcome.store(outcome);
}

void JobEngine::stop() {
    // The list is taken out under the lock but joined without it: workers need m_mutex in pause()
    // and stopping(), so joining while holding it would deadlock. A spawned worker must not call
    // stop(), as it would join itself.
    std::list<Worker> workers;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Ends a wait even if a later start() clears m_stopping before the waiting thread checks
        // again.
        ++m_wakeups;
        workers.swap(m_workers);
    }
    m_wakeup.notify_all();
    for (Worker& worker : workers) {
        if (worker.thread.joinable()) worker.thread.join();
    }
}

bool JobEngine::stopping() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

bool JobEngine::pause(std::chrono::steady_clock::duration d) {
    std::unique_lock lock(m_mutex);
    // Each waiter compares the counter with its own copy, so one wake() ends all current waits and
    // no flag has to be reset. Wakes from before this point do not shorten the wait.
    const std::uint64_t seen = m_wakeups;
    m_wakeup.wait_for(lock, d, [&] { return m_stopping || m_wakeups != seen; });
    // A timeout and a wake() both give true, so callers must check the job themselves.
    return !m_stopping;
}

void JobEngine::wake() {
    {
        // Counting under the mutex keeps a waiter from missing the notification between testing
        // its condition and going to sleep.
        std::lock_guard lock(m_mutex);
        ++m_wakeups;
    }
    m_wakeup.notify_all();
}

bool JobEngine::spawn(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    // Tested under the lock that stop() holds while taking the list, so no thread can be added
    // that stop() would fail to join.
    if (m_stopping) return false;
    // Finished threads are joined here, so a long-running service does not collect them.
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        // The flag is the last thing a worker sets, so this join hardly waits although the mutex
        // is held.
        if (it->done->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), done] {
        // An exception leaving a thread function ends the process. The handler takes
        // std::exception and its subclasses, so work must not throw other types.
        try {
            work();
        } catch (const std::exception& e) {
            std::cerr << "local service: background job failed: " << e.what() << '\n';
        }
        done->store(true);
    });
    m_workers.push_back(Worker{std::move(thread), done});
    return true;
}

// Keeps ids instead of pointers, because the account or job may be gone by the next update; each
// update looks both up again.
JobDriver::JobDriver(ServiceContext& ctx, std::string accountId, std::string jobId)
    : m_ctx(ctx), m_accountId(std::move(accountId)), m_jobId(std::move(jobId)) {}

// True means only that f ran, not that it changed the job. Since f holds the state lock, it must
// be short and must not wait.
bool JobDriver::update(const std::function<void(ServiceData&, Account&, JobRecord&)>& f) {
    return m_ctx.state.locked([&](ServiceData& data) {
        const auto account = data.accounts.find(m_accountId);
        if (account == data.accounts.end()) return false;
        JobRecord* job = findJob(account->second, m_jobId);
        if (!job) return false;
        f(data, account->second, *job);
        return true;
    });
}

std::optional<std::pair<std::string, int>> JobDriver::snapshot() {
    std::optional<std::pair<std::string, int>> result;
    update([&](ServiceData&, Account&, JobRecord& job) { result.emplace(job.status, job.progress); });
    return result;
}

bool JobDriver::stopping() const {
    return m_ctx.engine->stopping();
}

bool JobDriver::queue(std::chrono::steady_clock::duration d) {
    // Fixed once, so a wake meant for another job leads to a new status check but does not
    // lengthen the queue time.
    const auto deadline = std::chrono::steady_clock::now() + d;
    while (true) {
        const auto state = snapshot();
        if (!state || !isRunning(state->first)) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return true;
        if (!m_ctx.engine->pause(deadline - now)) return false;
    }
}

bool JobDriver::work(const std::string& stage, int progressTo, std::chrono::steady_clock::duration d) {
    int from = 0;
    bool live = false;
    update([&](ServiceData&, Account&, JobRecord& job) {
        if (!isRunning(job.status)) return;
        live = true;
        // Only the first stage finds the job PENDING, so startedAt is set once and later stages
        // leave it alone.
        if (job.status == "PENDING") {
            job.status = "PROCESSING";
            job.startedAt = m_ctx.state.now();
        }
        job.currentStage = stage;
        from = job.progress;
    });
    if (!live) return false;

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + d;
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        // A zero duration or a passed deadline counts as a full share, which avoids dividing by
        // zero and makes the last step land on progressTo. From 0 to 47 over 10 s, 4 s in gives
        // 0.4 and a progress of 18.
        const double share = d.count() <= 0 || now >= deadline ? 1.0
                                                               : std::chrono::duration<double>(now - start) /
                                                                     std::chrono::duration<double>(d);
        const int progress = from + static_cast<int>((progressTo - from) * share);
        update([&](ServiceData&, Account&, JobRecord& job) {
            if (isRunning(job.status)) {
                // Keeps progress from falling when progressTo lies below what the job has already
                // reached.
                job.progress = std::max(job.progress, progress);
            } else {
                live = false;
            }
        });
        if (!live) return false;
        if (now >= deadline) return true;
        if (!m_ctx.engine->pause(std::min<std::chrono::steady_clock::duration>(deadline - now, kTick)))
            return false;
    }
}

void JobDriver::endStopped() {
    update([&](ServiceData&, Account&, JobRecord& job) {
        // A job that was cancelled before the stop keeps its CANCELLED state.
        if (!isRunning(job.status)) return;
        job.status = "FAILED";
        job.currentStage = "服务已停止，任务未完成。";
        job.finishedAt = m_ctx.state.now();
        job.details["error_code"] = "SERVICE_STOPPING";
        job.details["error_message"] = "服务正在停止，任务未完成，未扣除服务额度。";
    });
}

// The queue takes a tenth of the duration, at most 1.5 s: of 20 s, 1.5 s are queued and two stages
// get 9.25 s each. stages must not be empty, since its size is a divisor.
void runTextJob(ServiceContext& ctx, const std::string& accountId, const std::string& jobId,
                const std::vector<std::string>& stages, std::chrono::steady_clock::duration duration,
                const std::function<void(Account&, JobRecord&)>& finish) {
    JobDriver driver(ctx, accountId, jobId);
    const auto queued =
        std::min<std::chrono::steady_clock::duration>(duration / 10, std::chrono::milliseconds(1500));
    const auto perStage = (duration - queued) / static_cast<long>(stages.size());
    bool live = driver.queue(queued);
    // Stages share the range up to 95, so three of them end at 31, 63 and 95; 100 is set only with
    // the job's end.
    for (std::size_t i = 0; live && i < stages.size(); ++i)
        live = driver.work(stages[i], static_cast<int>(95 * (i + 1) / stages.size()), perStage);
    if (!live) {
        if (driver.stopping()) driver.endStopped();
        return;
    }
    driver.update([&](ServiceData&, Account& account, JobRecord& job) {
        // Checked under the same lock as finish, so a cancel that arrives after the last stage
        // still wins and finish does not run.
        if (!isRunning(job.status)) return;
        finish(account, job);
        job.progress = 100;
        job.finishedAt = ctx.state.now();
    });
}

// Looks at the job about every 50 ms, or sooner after a wake(). A missing account or job counts as
// ended.
void waitForJobEnd(ServiceContext& ctx, const std::string& accountId, const std::string& jobId) {
    while (true) {
        const bool running = ctx.state.locked([&](ServiceData& data) {
            const auto account = data.accounts.find(accountId);
            if (account == data.accounts.end()) return false;
            const JobRecord* job = findJob(account->second, jobId);
            return job && isRunning(job->status);
        });
        if (!running || !ctx.engine->pause(kTick)) return;
    }
}

}  // namespace kestrova::local
