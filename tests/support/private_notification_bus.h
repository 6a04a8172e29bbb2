/*
 * Runs its own dbus-daemon and opens two connections to the address that daemon prints: one owns
 * the notification name, the other is for the code under test. A Notify call on the client side
 * reaches the virtual object, which stores the notice and replies with its id; click() sends that
 * id back as a signal. Check ready() before use, because the constructor returns early when the
 * daemon or a connection fails.
 */
#pragma once
// A private D-Bus session with a stand-in for the desktop's notification service: it records
// every notice it is sent and can play the person clicking one.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace kestrova::testkit {

struct ReceivedNotice {
    quint32 id = 0;
    QString appName;
    QString title;
    QString body;
    QStringList actions;
};

class NotificationServiceStandIn : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.Notifications")) return false;
        if (message.member() == QLatin1String("Notify")) {
            const auto args = message.arguments();
            // A call with another argument count is left unhandled, so the fixed indexes below
            // stay in range.
            if (args.size() != 8) return false;
            // Argument 1, the id of a notice to replace, is not read: a replacement is recorded as
            // a further notice with a new id.
            ReceivedNotice notice{++m_next, args.at(0).toString(), args.at(3).toString(), args.at(4).toString(),
                                  args.at(5).toStringList()};
            received.append(notice);
            connection.send(message.createReply(QVariant::fromValue(notice.id)));
            return true;
        }
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QStringList{QStringLiteral("actions"), QStringLiteral("body")}));
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    QList<ReceivedNotice> received;

private:
    // Incremented before use, so the first notice gets id 41, the second 42; an id is thus never
    // its index in `received`.
    quint32 m_next = 40;
};

class PrivateNotificationBus {
public:
    PrivateNotificationBus() {
        // Without forking, the daemon stays the child that `daemon` controls, so the destructor
        // can end it.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // Returning here leaves both connection pointers null, which ready() reports as false.
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // Qt keeps connections by name for the whole process; a fresh tag stops a second bus from
        // getting the connection of an earlier one.
        const QString tag = QUuid::createUuid().toString(QUuid::Id128);
        serviceSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("notices-service-") + tag));
        clientSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("notices-client-") + tag));
        if (!serviceSide->isConnected() || !clientSide->isConnected()) return;
        serviceSide->registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service);
        serviceSide->registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    // The null checks cover a constructor that returned early.
    ~PrivateNotificationBus() {
        if (serviceSide) QDBusConnection::disconnectFromBus(serviceSide->name());
        if (clientSide) QDBusConnection::disconnectFromBus(clientSide->name());
        daemon.kill();
        daemon.waitForFinished(3000);
    }
    // The service side needs no null check of its own, as it is created before the client side.
    [[nodiscard]] bool ready() const { return clientSide && clientSide->isConnected() && serviceSide->isConnected(); }

    // The person clicks notice `id` (or uses another of its actions).
    void click(quint32 id, const QString& action = QStringLiteral("default")) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        serviceSide->send(signal);
    }

    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> serviceSide;
    std::unique_ptr<QDBusConnection> clientSide;
    NotificationServiceStandIn service;
};

}  // namespace kestrova::testkit
