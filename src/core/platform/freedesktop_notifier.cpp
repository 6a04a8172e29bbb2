/*
 * Posts notices over D-Bus and turns a click on one of them back into its key. show() sends the
 * call without waiting; the reply brings the service's id, which is stored with the key. The
 * service's later signals carry that id, so onActionInvoked looks the key up and onClosed drops
 * it. The bus is opened and subscribed to once, either by the constructor that is given one or by
 * the first bus() call.
 */
#include "core/platform/freedesktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include "core/logging/app_logger.h"

namespace kestrova {

namespace {
QString dbusName(const char* s) { return QString::fromLatin1(s); }
}  // namespace

FreedesktopNotifier::FreedesktopNotifier() = default;

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QObject* parent) : DesktopNotifier(parent) {
    m_bus = std::move(bus);
    subscribe();
}

// m_bus is set before subscribe(), which dereferences it. Code outside the constructor goes
// through here, so the signals are connected before the first notice is sent.
QDBusConnection& FreedesktopNotifier::bus() {
    if (!m_bus) {
        m_bus = QDBusConnection::sessionBus();
        subscribe();
    }
    return *m_bus;
}

void FreedesktopNotifier::subscribe() {
    if (!m_bus->isConnected()) return;
    // The string-based SLOT form is matched by signature at run time: a changed parameter type in
    // the slot still compiles, but the connection then fails.
    m_bus->connect(dbusName(kService), dbusName(kPath), dbusName(kInterface), QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(quint32, QString)));
    m_bus->connect(dbusName(kService), dbusName(kPath), dbusName(kInterface), QStringLiteral("NotificationClosed"),
                   this, SLOT(onClosed(quint32, quint32)));
}

void FreedesktopNotifier::show(const DesktopNotice& notice) {
    if (!bus().isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(dbusName(kService), dbusName(kPath), dbusName(kInterface),
                                                       QStringLiteral("Notify"));
    // The urgency hint must travel as a D-Bus byte, hence uchar; a plain 1 would be sent as a
    // 32-bit integer.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("kestrova-studio")},
                            {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    // The body is plain text to the program: a service that reads markup must not find any in it.
    // "default" is the click on the notice itself; its label is what a screen reader says for it.
    call << QStringLiteral("Kestrova Studio") << quint32(0) << QStringLiteral("kestrova-studio") << notice.title
         << notice.body.toHtmlEscaped() << QStringList{QStringLiteral("default"), tr("打开")} << hints
         << qint32(-1);
    // The watcher is a child of this object, so it goes away with the notifier if no reply has
    // come by then.
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    // The key is copied into the lambda because `notice` is only a reference and may be gone when
    // the reply arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key = notice.key](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isError()) {
            AppLogger::instance().debug(QStringLiteral("Desktop notification not shown: ") + reply.error().name());
            return;
        }
        const quint32 id = reply.value();
        if (id == 0) return;
        m_posted.insert(id, key);
        // m_order keeps the posting order that the hash lacks. With 32 ids held, a 33rd makes the
        // loop take the first id and remove its key.
        m_order.append(id);
        while (m_order.size() > kRemembered) m_posted.remove(m_order.takeFirst());
    });
}

void FreedesktopNotifier::onActionInvoked(quint32 id, const QString& action) {
    // The service tells every listener about every program's notices.
    const auto it = m_posted.constFind(id);
    if (it == m_posted.cend() || action != QLatin1String("default")) return;
    Q_EMIT clicked(it.value());
}

// Both containers are cleared, so closed notices do not count towards kRemembered.
void FreedesktopNotifier::onClosed(quint32 id, quint32) {
    m_posted.remove(id);
    m_order.removeAll(id);
}

#ifndef Q_OS_WIN
std::shared_ptr<DesktopNotifier> makeSystemDesktopNotifier() { return std::make_shared<FreedesktopNotifier>(); }
#endif

}  // namespace kestrova
