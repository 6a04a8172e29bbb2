#include "app/window/window_initializer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace kestrova {

void WindowInitializer::ensureInitialized(QWindow* window, std::optional<QSize> savedSize) {
    const QSize size = savedSize.value_or(kDefaultSize).expandedTo(kMinimumSize);
    window->setTitle(QStringLiteral("Kestrova Studio"));
    window->setMinimumSize(kMinimumSize);
    window->resize(size);
    if (auto* quick = qobject_cast<QQuickWindow*>(window)) quick->setColor(QColor(0x07, 0x0A, 0x12));
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->setPosition(area.x() + (area.width() - size.width()) / 2,
                            area.y() + (area.height() - size.height()) / 2);
    }
    window->show();
    window->requestActivate();
}

}  // namespace kestrova
