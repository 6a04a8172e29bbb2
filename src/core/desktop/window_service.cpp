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

void WindowService::initialize(QWindow* window) {
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (!window) return;
    connect(window, &QWindow::widthChanged, this, &WindowService::onWindowResize);
    connect(window, &QWindow::heightChanged, this, &WindowService::onWindowResize);
    connect(window, &QWindow::xChanged, this, &WindowService::onWindowMoved);
    connect(window, &QWindow::yChanged, this, &WindowService::onWindowMoved);
}

void WindowService::onWindowResize() { schedulePersist(); }
void WindowService::onWindowMoved() { schedulePersist(); }

void WindowService::schedulePersist() { m_timer.start(); }

void WindowService::persist() {
    if (!m_window) return;
    try {
        m_preferences->setWindowSize(m_window->width(), m_window->height());
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}

}  // namespace kestrova
