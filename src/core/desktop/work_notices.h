#pragma once
#include <QObject>
#include <QString>

#include <memory>

namespace kestrova {

class AppPreferences;
class DesktopNotifier;
class WindowService;

// Tells the person, through the desktop's notifications and the taskbar, that long work this
// program started has ended while they were in another window. Clicking the notice brings the
// window forward at the page the work belongs to.
class WorkNotices : public QObject {
    Q_OBJECT

public:
    WorkNotices(std::shared_ptr<DesktopNotifier> notifier, std::shared_ptr<AppPreferences> preferences,
                std::shared_ptr<WindowService> window, QObject* parent = nullptr);  // no window: no notices

    // `location` is the route (path and query) that shows the work's result. Nothing is posted
    // while the window is active or when notices are turned off.
    void workEnded(const QString& title, const QString& body, const QString& location);

Q_SIGNALS:
    // A notice was clicked: the window is already forward, the location is to be shown.
    void openRequested(const QString& location);

private:
    std::shared_ptr<DesktopNotifier> m_notifier;
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<WindowService> m_window;
};

}  // namespace kestrova
