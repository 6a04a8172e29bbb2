#pragma once
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "core/network/http_exchange.h"

namespace kestrova {

// Aborts a reply that makes no progress for longer than its current phase allows: connecting,
// sending the body, receiving the answer. `fired` tells a time-out from other aborts.
class ReplyWatchdog : public QObject {
public:
    ReplyWatchdog(QNetworkReply* reply, Timeouts limits);
    [[nodiscard]] bool fired() const { return m_fired; }

private:
    void rearm();

    QPointer<QNetworkReply> m_reply;
    Timeouts m_limits;
    QTimer m_timer;
    bool m_sending = false;
    bool m_sent = false;
    bool m_fired = false;
};

}  // namespace kestrova
