#pragma once
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace kestrova {

// `co_await ReplyEnd(reply)` waits until the reply finishes. A reply destroyed before it finished
// (its manager went away, say while the program closes) ends the wait too, so no coroutine is left
// suspended for ever; the wait then yields false and the reply must not be touched again.
class ReplyEnd {
public:
    explicit ReplyEnd(QNetworkReply* reply) : m_reply(reply) {}

    [[nodiscard]] bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting) {
        // Whichever comes first resumes, once.
        auto resumed = std::make_shared<bool>(false);
        auto resumeOnce = [waiting, resumed] {
            if (*resumed) return;
            *resumed = true;
            waiting.resume();
        };
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resumeOnce);
        QObject::connect(m_reply, &QObject::destroyed, resumeOnce);
    }
    [[nodiscard]] bool await_resume() const noexcept { return !m_reply.isNull(); }

private:
    QPointer<QNetworkReply> m_reply;
};

}  // namespace kestrova
