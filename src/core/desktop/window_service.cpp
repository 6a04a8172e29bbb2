/*
 * Funnels the geometry and state signals of one window into a single-shot timer, and writes to the
 * preferences when that timer runs out. Reading goes the other way: stored numbers are rounded to
 * whole pixels and gathered in a WindowPlacement. The window is held by a QPointer, so once it is
 * destroyed, persisting and bringing forward do nothing.
 */
#include "core/desktop/window_service.h"

#include <cmath>

#include "core/async/guarded.h"
#include "core/storage/app_preferences.h"

namespace kestrova {

WindowService::WindowService(std::shared_ptr<AppPreferences> preferences, QObject* parent)
    : QObject(parent), m_preferences(std::move(preferences)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPersistDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &WindowService::persist);
}

std::optional<QSize> WindowService::getSavedSize() const {
    const auto size = m_preferences->getWindowSize();
    if (!size) return std::nullopt;
    return QSize(int(std::lround(size->width())), int(std::lround(size->height())));
}

WindowPlacement WindowService::getSavedPlacement() const {
    WindowPlacement placement;
    placement.size = getSavedSize();
    if (const auto position = m_preferences->getWindowPosition()) {
        placement.position = QPoint(int(std::lround(position->x())), int(std::lround(position->y())));
    }
    placement.maximized = m_preferences->isWindowMaximized();
    return placement;
}

void WindowService::bringForward() {
    if (!m_window) return;
    // Clearing just the minimised bit lets a window that was maximised before come back maximised.
    if (m_window->windowStates() & Qt::WindowMinimized) {
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void WindowService::initialize(QWindow* window) {
    // The earlier window is cut off first, or it would go on restarting the timer; passing the
    // same window twice would also connect it twice. A null window ends the listening.
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (!window) return;
    connect(window, &QWindow::widthChanged, this, &WindowService::onWindowResize);
    connect(window, &QWindow::heightChanged, this, &WindowService::onWindowResize);
    connect(window, &QWindow::xChanged, this, &WindowService::onWindowMoved);
    connect(window, &QWindow::yChanged, this, &WindowService::onWindowMoved);
    connect(window, &QWindow::windowStateChanged, this, &WindowService::schedulePersist);
}

void WindowService::onWindowResize() { schedulePersist(); }
void WindowService::onWindowMoved() { schedulePersist(); }

// Starting a running timer restarts it, so a drag that signals a change every 10 ms is written
// once, after it ends.
void WindowService::schedulePersist() { m_timer.start(); }

void WindowService::persist() {
    if (!m_window) return;
    try {
        const Qt::WindowStates states = m_window->windowStates();
        // A minimised window keeps what was stored before.
        if (states & Qt::WindowMinimized) return;
        // Full screen is stored as maximised too. Returning here keeps the screen-filling geometry
        // from overwriting the last normal one.
        if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            m_preferences->setWindowMaximized(true);
            return;
        }
        m_preferences->setWindowSize(m_window->width(), m_window->height());
        m_preferences->setWindowPosition(m_window->x(), m_window->y());
        m_preferences->setWindowMaximized(false);
    } catch (...) {
        // This runs as a timer slot, and an exception must not travel on into Qt's event loop.
        reportUncaught(std::current_exception());
    }
}

}  // namespace kestrova
