#include "core/network/exchange_thread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <utility>

#include "core/async/guarded.h"

namespace kestrova {

// The thread's side: one manager, made on the thread with the first exchange, and the exchanges
// running on it. Each hands its result to the owner, which outlives the thread.
class ExchangeThread::Worker : public QObject {
public:
    explicit Worker(ExchangeThread* owner) : m_owner(owner) {}

    void start(quint64 id, QNetworkRequest request, QByteArray method, RequestBody body, Timeouts timeouts,
               qint64 maxAnswerBytes) {
        if (!m_manager) m_manager = new QNetworkAccessManager(this);
        runDetached(exchange(m_manager, m_owner, id, std::move(request), std::move(method), std::move(body), timeouts,
                             maxAnswerBytes));
    }
    void abortAll() {
        if (!m_manager) return;
        for (auto* reply : m_manager->findChildren<QNetworkReply*>()) {
            if (reply->isRunning()) reply->abort();
        }
    }

private:
    static QCoro::Task<> exchange(QNetworkAccessManager* manager, ExchangeThread* owner, quint64 id,
                                  QNetworkRequest request, QByteArray method, RequestBody body, Timeouts timeouts,
                                  qint64 maxAnswerBytes) {
        HttpResult result = co_await performExchange(manager, std::move(request), std::move(method), std::move(body),
                                                     timeouts, maxAnswerBytes);
        QMetaObject::invokeMethod(
            owner, [owner, id, result = std::move(result)]() mutable { owner->deliver(id, std::move(result)); },
            Qt::QueuedConnection);
    }

    ExchangeThread* m_owner;
    QNetworkAccessManager* m_manager = nullptr;
};

// Waits on the caller's thread for the result of exchange `id`.
class ExchangeThread::Delivery {
public:
    Delivery(ExchangeThread* owner, quint64 id) : m_owner(owner), m_id(id) {}
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) { m_owner->m_waiting.insert(m_id, Waiting{caller, &m_result}); }
    HttpResult await_resume() { return std::move(m_result); }

private:
    ExchangeThread* m_owner;
    quint64 m_id;
    HttpResult m_result;
};

ExchangeThread::ExchangeThread() { m_thread.setObjectName(QStringLiteral("Kestrova exchanges")); }

ExchangeThread::~ExchangeThread() {
    abortAll();
    if (!m_worker) return;
    // The worker and its manager are deleted on the thread as it ends.
    m_thread.quit();
    m_thread.wait();
}

QCoro::Task<HttpResult> ExchangeThread::perform(QNetworkRequest request, QByteArray method, RequestBody body,
                                                Timeouts timeouts, qint64 maxAnswerBytes) {
    // Counted until the result is here, not only while the thread works on it.
    const CountedExchange counted;
    if (!m_worker) {
        m_worker = new Worker(this);
        m_worker->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }
    const quint64 id = ++m_lastId;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, id, request = std::move(request), method = std::move(method), body = std::move(body),
         timeouts, maxAnswerBytes]() mutable {
            worker->start(id, std::move(request), std::move(method), std::move(body), timeouts, maxAnswerBytes);
        },
        Qt::QueuedConnection);
    // Named: GCC 12 destroys a temporary in a co_await expression twice.
    Delivery delivery(this, id);
    HttpResult result = co_await delivery;
    co_return result;
}

void ExchangeThread::deliver(quint64 id, HttpResult result) {
    const auto found = m_waiting.find(id);
    if (found == m_waiting.end()) return;  // already ended by abortAll()
    const Waiting waiting = *found;
    m_waiting.erase(found);
    *waiting.result = std::move(result);
    waiting.caller.resume();
}

void ExchangeThread::abortAll() {
    if (m_worker) {
        // Every exchange the thread was given ends there, and its result is posted here...
        QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->abortAll(); }, Qt::BlockingQueuedConnection);
        // ...and taken in now, so each caller resumes before this returns.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    const QHash<quint64, Waiting> left = std::exchange(m_waiting, {});
    for (const Waiting& waiting : left) {
        waiting.result->error = QNetworkReply::OperationCanceledError;
        waiting.result->cancelled = true;
        waiting.caller.resume();
    }
}

}  // namespace kestrova
