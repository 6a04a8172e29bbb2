#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

namespace kestrova {

// Periodic refresh of a page: one refresh in flight at a time (a tick meanwhile is skipped, not
// queued), stopped with its owner, and answers for a state the owner has left dropped.
//
// A refresh is split in two: `fetch` starts the request and returns its task; `apply` shows the
// answer. The poller calls `apply` only while the owner lives and no restart()/invalidate() came in
// between, so neither needs a lifetime guard of its own:
//
//     m_poller = Poller::create(this, 3s, [this] { return m_repository->loadJobs(m_productId); },
//                               [this](QList<Job> jobs) { m_jobs.setItems(rowsOf(jobs)); });
//
// `fetch` must be a plain callable returning a task, never itself a coroutine lambda with captures:
// those captures die with the lambda while the coroutine still runs. A failing fetch or apply is
// logged; the next tick runs as usual.
class Poller : public QObject {
public:
    // Shows the answer of one fetch; the poller decides whether it still may.
    using Apply = std::function<void()>;
    using Fetch = std::function<QCoro::Task<Apply>()>;

    // Parented to `owner`: the poller dies with it. Stopped until start() or restart().
    Poller(QObject* owner, std::chrono::milliseconds period, Fetch fetch);

    // `fetch` returns QCoro::Task<T>; `apply` takes T (nothing when T is void).
    template <class FetchFn, class ApplyFn>
    static Poller* create(QObject* owner, std::chrono::milliseconds period, FetchFn fetch, ApplyFn apply);

    // Ticks every period from now on; the first tick comes after one period.
    void start();
    // No more ticks; a refresh in flight still delivers its answer.
    void stop();
    // The owner moved on (another product): answers in flight are dropped from now on.
    void invalidate();
    // invalidate(), then refresh at once for the new state and keep ticking. When a dropped
    // refresh is still in flight, the new one starts as soon as it ends.
    void restart();
    // Refreshes at once, unless a refresh is in flight.
    void refreshNow();

    [[nodiscard]] bool isActive() const { return m_timer.isActive(); }
    [[nodiscard]] bool isRefreshing() const { return m_inFlight; }
    [[nodiscard]] std::chrono::milliseconds period() const { return m_period; }

private:
    void begin();
    void finish(quint64 generation, Apply apply);
    static QCoro::Task<> run(QPointer<Poller> self, quint64 generation, QCoro::Task<Apply> fetching);

    template <class T>
    static QCoro::Task<Apply> bind(QCoro::Task<T> fetching, std::function<void(T)> apply);
    static QCoro::Task<Apply> bind(QCoro::Task<> fetching, std::function<void()> apply);

    Fetch m_fetch;
    QTimer m_timer;
    std::chrono::milliseconds m_period;
    quint64 m_generation = 0;
    bool m_inFlight = false;
    bool m_owed = false;  // a restart came while a dropped refresh was still running
};

template <class T>
QCoro::Task<Poller::Apply> Poller::bind(QCoro::Task<T> fetching, std::function<void(T)> apply) {
    T value = co_await std::move(fetching);
    co_return Apply(
        [apply = std::move(apply), value = std::move(value)]() mutable { apply(std::move(value)); });
}

template <class FetchFn, class ApplyFn>
Poller* Poller::create(QObject* owner, std::chrono::milliseconds period, FetchFn fetch, ApplyFn apply) {
    using T = typename std::invoke_result_t<FetchFn&>::value_type;
    using ApplyOf = std::conditional_t<std::is_void_v<T>, std::function<void()>, std::function<void(T)>>;
    return new Poller(owner, period, [fetch = std::move(fetch), apply = ApplyOf(std::move(apply))]() mutable {
        return bind(fetch(), apply);
    });
}

}  // namespace kestrova
