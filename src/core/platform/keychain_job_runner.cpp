/*
 * Open prompts and abandoned jobs are counted separately and folded into one waiting flag, which
 * signals only when it changes.
 */
#include "core/platform/keychain_job_runner.h"

namespace kestrova {

void SecureStoreActivity::setWaiting(bool waiting) {
    if (m_waiting == waiting) return;
    m_waiting = waiting;
    Q_EMIT waitingChanged(waiting);
}

KeychainJobRunner::KeychainJobRunner(std::chrono::milliseconds timeout, std::chrono::milliseconds promptAfter)
    : m_timeout(timeout), m_promptAfter(promptAfter) {}

void KeychainJobRunner::State::beginPromptWait() {
    ++prompting;
    refresh();
}

void KeychainJobRunner::State::endPromptWait() {
    // An unmatched end leaves the count at zero.
    if (prompting > 0) --prompting;
    refresh();
}

// A failure leaves `refused` set; nothing here clears it.
void KeychainJobRunner::State::abandonedFinished(bool failed) {
    if (abandoned > 0) --abandoned;
    if (failed) refused = true;
    refresh();
}

// With one prompt and one abandoned job, both must end before the flag falls.
void KeychainJobRunner::State::refresh() { activity->setWaiting(prompting > 0 || abandoned > 0); }

}  // namespace kestrova
