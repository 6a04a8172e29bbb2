/*
 * A single-shot timer is restarted by each sign of progress from the reply; if it runs out, the
 * reply is aborted.
 */
#include "core/network/reply_watchdog.h"

namespace kestrova {

ReplyWatchdog::ReplyWatchdog(QNetworkReply* reply, Timeouts limits) : m_reply(reply), m_limits(limits) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Set before abort(), which can emit finished() before it returns, so a listener there
        // already sees fired() as true.
        m_fired = true;
        if (m_reply) m_reply->abort();
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0) m_sending = true;
        rearm();
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        m_sent = true;
        rearm();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { rearm(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64) { rearm(); });
    rearm();
}

void ReplyWatchdog::rearm() {
    // Once the request is out, m_sent outranks m_sending, so late upload progress cannot bring the
    // send limit back.
    const auto limit = m_sent ? m_limits.receive : m_sending ? m_limits.send : m_limits.connect;
    m_timer.start(limit);
}

}  // namespace kestrova
