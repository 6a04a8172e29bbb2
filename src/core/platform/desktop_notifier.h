#pragma once
#include <QObject>
#include <QString>

#include <memory>

namespace kestrova {

// One message for the desktop's notification area.
struct DesktopNotice {
    QString title;
    QString body;
    // Handed back by `clicked`: what the notice is about, for the program alone.
    QString key;
};

// The desktop's own notifications. Posting never waits for the desktop; a desktop without a
// notification service shows nothing.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void show(const DesktopNotice& notice) = 0;

Q_SIGNALS:
    // The person clicked a notice this notifier posted.
    void clicked(const QString& key);
};

// The platform's notifier: the freedesktop notification service over the session bus, or the tray
// icon's message on Windows.
[[nodiscard]] std::shared_ptr<DesktopNotifier> makeSystemDesktopNotifier();

}  // namespace kestrova
