#include "core/async/poller.h"

#include <optional>

#include "core/async/guarded.h"

namespace kestrova {

Poller::Poller(QObject* owner, std::chrono::milliseconds period, Fetch fetch)
    : QObject(owner), m_fetch(std::move(fetch)), m_period(period) {
    m_timer.setInterval(period);
    connect(&m_timer, &QTimer::timeout, this, &Poller::refreshNow);
}

QCoro::Task<Poller::Apply> Poller::bind(QCoro::Task<> fetching, std::function<void()> apply) {
    co_await std::move(fetching);
    co_return apply;
}

void Poller::start() {
    m_timer.start();
}

void Poller::stop() {
    m_timer.stop();
    m_owed = false;
}

void Poller::invalidate() {
    ++m_generation;
}

void Poller::restart() {
    invalidate();
    // The period counts from this refresh, not from the last tick of the old state.
    m_timer.start();
    if (m_inFlight) {
        m_owed = true;
    } else {
        begin();
    }
}

void Poller::refreshNow() {
    if (!m_inFlight) begin();
}

void Poller::begin() {
    m_inFlight = true;
    std::optional<QCoro::Task<Apply>> fetching;
    try {
        fetching.emplace(m_fetch());
    } catch (...) {
        m_inFlight = false;
        reportUncaught(std::current_exception());
        return;
    }
    runDetached(run(QPointer<Poller>(this), m_generation, std::move(*fetching)));
}

QCoro::Task<> Poller::run(QPointer<Poller> self, quint64 generation, QCoro::Task<Apply> fetching) {
    Apply apply;
    try {
        apply = co_await std::move(fetching);
    } catch (...) {
        reportUncaught(std::current_exception());
    }
    // Gone with its owner: nobody is left to show the answer to.
    if (self) self->finish(generation, std::move(apply));
}

void Poller::finish(quint64 generation, Apply apply) {
    m_inFlight = false;
    if (apply && generation == m_generation) {
        QPointer<Poller> self(this);
        try {
            apply();
        } catch (...) {
            reportUncaught(std::current_exception());
        }
        if (!self) return;
    }
    if (m_owed) {
        m_owed = false;
        // apply() may already have started one for the new state.
        if (!m_inFlight) begin();
    }
}

}  // namespace kestrova
