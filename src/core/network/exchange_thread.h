#pragma once
#include <QHash>
#include <QObject>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <coroutine>

#include "core/network/http_exchange.h"

namespace kestrova {

// HTTP exchanges on a thread of their own, with a QNetworkAccessManager of that thread: setting up
// the request and taking in the answer cost the caller's thread only the hand-over of the request
// and of the result. For frequent small requests (polls); the caller prepares the request (address,
// headers, token) and reads the result as it would any exchange's.
//
// The thread starts with the first exchange. Destroying the object, or abortAll(), ends every
// exchange in flight at once as cancelled, and the destructor waits for the thread to end.
class ExchangeThread : public QObject {
public:
    ExchangeThread();
    ~ExchangeThread() override;
    ExchangeThread(const ExchangeThread&) = delete;
    ExchangeThread& operator=(const ExchangeThread&) = delete;

    // performExchange on the thread; the caller resumes on its own thread with the result.
    QCoro::Task<HttpResult> perform(QNetworkRequest request, QByteArray method, RequestBody body, Timeouts timeouts,
                                    qint64 maxAnswerBytes = kMaxAnswerBytes);
    // Aborts every exchange in flight; each caller resumes before this returns.
    void abortAll();
    [[nodiscard]] bool isStarted() const { return m_worker != nullptr; }

private:
    class Worker;
    class Delivery;
    struct Waiting {
        std::coroutine_handle<> caller;
        HttpResult* result = nullptr;
    };
    void deliver(quint64 id, HttpResult result);

    QThread m_thread;
    Worker* m_worker = nullptr;  // lives on m_thread, deleted there when it ends
    quint64 m_lastId = 0;
    QHash<quint64, Waiting> m_waiting;
};

}  // namespace kestrova
