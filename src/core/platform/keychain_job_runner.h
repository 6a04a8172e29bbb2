#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <memory>

namespace kestrova {

// Whether the encrypted store is waiting on the user: an unlock or "new keyring" prompt of the
// desktop is open. Views say so instead of looking frozen.
class SecureStoreActivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
public:
    using QObject::QObject;
    [[nodiscard]] bool waiting() const { return m_waiting; }
    void setWaiting(bool waiting);

Q_SIGNALS:
    void waitingChanged(bool waiting);

private:
    bool m_waiting = false;
};

// Runs keychain jobs with a time limit. A job the caller stopped waiting for stays alive until
// it finishes (the back end still calls into it when a prompt is answered), then deletes itself.
// While such a job is out, the store counts as stalled, so later calls fail at once instead of
// each waiting for the limit again.
class KeychainJobRunner {
public:
    KeychainJobRunner(std::chrono::milliseconds timeout, std::chrono::milliseconds promptAfter);

    [[nodiscard]] SecureStoreActivity* activity() const { return m_state->activity.get(); }
    // A job ran out of time and has not finished yet (its prompt is most likely still open), or
    // one that did ended in a failure (the prompt was dismissed): asking again would only prompt
    // the user again, so the store counts as unusable for the rest of the run.
    [[nodiscard]] bool stalled() const { return m_state->abandoned > 0 || m_state->refused; }

    // Starts `job` and waits for its `finished` signal. True: it finished and still belongs to the
    // caller. False: time ran out; the runner now owns the job and the caller must not touch it.
    template <class J>
    QCoro::Task<bool> run(J* job) {
        std::weak_ptr<State> weak = m_state;
        // Listen before starting: some back ends finish inside start().
        auto finished = qCoro(job, &J::finished, m_timeout);
        // A job that takes this long is most likely waiting on a prompt of the desktop.
        bool prompted = false;
        QTimer promptTimer;
        promptTimer.setSingleShot(true);
        QObject::connect(&promptTimer, &QTimer::timeout, [weak, &prompted] {
            prompted = true;
            if (auto state = weak.lock()) state->beginPromptWait();
        });
        promptTimer.start(m_promptAfter);
        job->start();
        const auto result = co_await std::move(finished);
        promptTimer.stop();
        if (prompted) m_state->endPromptWait();
        if (result.has_value()) {
            // A prompt the user dismissed: do not ask again in this run.
            if (prompted && failedJob(job)) m_state->refused = true;
            co_return true;
        }

        ++m_state->abandoned;
        m_state->activity->setWaiting(true);
        QObject::connect(job, &J::finished, job, [job, weak] {
            job->deleteLater();
            const bool failed = failedJob(job);
            if (auto state = weak.lock()) state->abandonedFinished(failed);
        });
        co_return false;
    }

private:
    // Whether a finished job reports an error ("not found" included: what a dismissed prompt
    // leaves); jobs without an error() count as fine.
    template <class J>
    static bool failedJob(J* job) {
        if constexpr (requires { job->error(); }) return job->error() != decltype(job->error()){};
        return false;
    }

    struct State {
        std::unique_ptr<SecureStoreActivity> activity = std::make_unique<SecureStoreActivity>();
        int abandoned = 0;
        int prompting = 0;
        bool refused = false;
        void beginPromptWait();
        void endPromptWait();
        void abandonedFinished(bool failed);
        void refresh();
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_promptAfter;
};

}  // namespace kestrova
