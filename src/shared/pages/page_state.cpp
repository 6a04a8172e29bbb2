/*
 * Announces changes to a page's loading flag and error text, and runs its asynchronous work with
 * busy and failure handling. run() starts drive() detached, so nobody waits for the result and
 * failures have to be dealt with inside.
 */
#include "shared/pages/page_state.h"

#include "core/async/guarded.h"
#include "core/errors/user_message.h"

namespace kestrova {

void PageState::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void PageState::setErrorText(const QString& text) {
    if (m_errorText == text) return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

QString PageState::failureText(const std::exception_ptr& failure) const {
    return m_nonServiceFailureText.isEmpty() ? userMessage(failure) : userMessage(failure, m_nonServiceFailureText);
}

void PageState::run(Work work, BusySetter busy, FailureSink onFailure) {
    runDetached(drive(QPointer<PageState>(this), std::move(work), std::move(busy), std::move(onFailure)));
}

// Static, with parameters by value: the coroutine frame keeps `work` and its captures alive across
// waits, even if the page is destroyed.
QCoro::Task<> PageState::drive(QPointer<PageState> self, Work work, BusySetter busy, FailureSink onFailure) {
    if (busy) busy(true);
    std::exception_ptr failure;
    try {
        co_await work();
    } catch (...) {
        failure = std::current_exception();
    }
    // The callbacks may refer to the page, so none is called once it has gone. Otherwise busy is
    // cleared before the failure is reported.
    if (!self) co_return;
    if (busy) busy(false);
    if (!failure) co_return;
    const QString message = self->failureText(failure);
    if (onFailure) onFailure(message);
    else self->notify(message);
}

}  // namespace kestrova
