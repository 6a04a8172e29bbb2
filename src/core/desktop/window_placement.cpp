/*
 * Tests a stored window corner by intersecting a strip along the window's top with the given
 * screens, and falls back to centring when too little of it shows.
 */
#include "core/desktop/window_placement.h"

#include <algorithm>

namespace kestrova {

bool isReachable(QPoint topLeft, QSize size, const QList<QRect>& screens) {
    const QRect top(topLeft, QSize(size.width(), kGrippableTop.height()));
    // A window narrower than 120 has to show its whole width: at 100 wide, all 100 pixels must lie
    // on one screen.
    const int wide = std::min(kGrippableTop.width(), size.width());
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QRect& screen) {
        const QRect shown = top.intersected(screen);
        return shown.width() >= wide && shown.height() >= kGrippableTop.height();
    });
}

QPoint placeWindow(std::optional<QPoint> stored, QSize size, const QList<QRect>& screens, const QRect& primary) {
    if (stored && isReachable(*stored, size, screens)) return *stored;
    return {primary.x() + (primary.width() - size.width()) / 2, primary.y() + (primary.height() - size.height()) / 2};
}

}  // namespace kestrova
