#pragma once
#include <QDBusConnection>
#include <QHash>

#include <optional>

#include "core/platform/desktop_notifier.h"

namespace kestrova {

// org.freedesktop.Notifications on a session bus. Only the notices this object posted are
// answered when clicked.
class FreedesktopNotifier final : public DesktopNotifier {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // Notices still open that the program remembers; the oldest are forgotten first.
    static constexpr int kRemembered = 32;

    // The session bus, reached on the first notice only: a run that never posts one never touches it.
    FreedesktopNotifier();
    explicit FreedesktopNotifier(QDBusConnection bus, QObject* parent = nullptr);

    void show(const DesktopNotice& notice) override;

private Q_SLOTS:
    void onActionInvoked(quint32 id, const QString& action);
    void onClosed(quint32 id, quint32 reason);

private:
    QDBusConnection& bus();
    void subscribe();

    std::optional<QDBusConnection> m_bus;
    QHash<quint32, QString> m_posted;  // the service's id → the notice's key
    QList<quint32> m_order;
};

}  // namespace kestrova
