/*
 * Turns the end of a piece of work into a taskbar alert and a desktop notice, and a click on a
 * notice into openRequested(). The location goes out with the notice and comes back with the
 * notifier's clicked signal, so nothing is remembered here in between.
 */
#include "core/desktop/work_notices.h"

#include <QWindow>

#include "core/desktop/window_service.h"
#include "core/platform/desktop_notifier.h"
#include "core/storage/app_preferences.h"

namespace kestrova {

WorkNotices::WorkNotices(std::shared_ptr<DesktopNotifier> notifier, std::shared_ptr<AppPreferences> preferences,
                         std::shared_ptr<WindowService> window, QObject* parent)
    : QObject(parent), m_notifier(std::move(notifier)), m_preferences(std::move(preferences)), m_window(std::move(window)) {
    connect(m_notifier.get(), &DesktopNotifier::clicked, this, [this](const QString& location) {
        if (m_window) m_window->bringForward();
        Q_EMIT openRequested(location);
    });
}

void WorkNotices::workEnded(const QString& title, const QString& body, const QString& location) {
    QWindow* window = m_window ? m_window->window() : nullptr;
    // Someone looking at the window sees the result there.
    if (!window || window->isActive()) return;
    if (!m_preferences->desktopNotificationsEnabled()) return;
    // With 0 the alert has no time limit and lasts until the window becomes active.
    window->alert(0);
    m_notifier->show({title, body, location});
}

}  // namespace kestrova
