/*
 * Gives the main window its title, size, background and position, and only then shows it and asks
 * for focus. The overload with just a size wraps it in a placement without position and passes it
 * on.
 */
#include "app/window/window_initializer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace kestrova {

void WindowInitializer::ensureInitialized(QWindow* window, std::optional<QSize> savedSize) {
    ensureInitialized(window, WindowPlacement{savedSize, std::nullopt, false});
}

void WindowInitializer::ensureInitialized(QWindow* window, const WindowPlacement& saved) {
    // A stored 1200 x 900 grows to 1360 x 900: each side is raised to the minimum separately.
    const QSize size = saved.size.value_or(kDefaultSize).expandedTo(kMinimumSize);
    window->setTitle(QStringLiteral("Kestrova Studio"));
    window->setMinimumSize(kMinimumSize);
    window->resize(size);
    if (auto* quick = qobject_cast<QQuickWindow*>(window)) quick->setColor(QColor(0x07, 0x0A, 0x12));
    // Without a primary screen the position is left alone and the window is still shown.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->availableGeometry());
        window->setPosition(placeWindow(saved.position, size, screens, primary->availableGeometry()));
    }
    // Shown maximised on the screen it was placed on; restoring brings back the stored size.
    if (saved.maximized) {
        window->showMaximized();
    } else {
        window->show();
    }
    window->requestActivate();
}

}  // namespace kestrova
