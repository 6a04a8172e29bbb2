#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace kestrova {

// Where the window was when it was last stored.
struct WindowPlacement {
    std::optional<QSize> size;
    std::optional<QPoint> position;  // top-left corner, logical pixels
    bool maximized = false;
};

// Enough of the window's top edge to grab it with the mouse.
inline constexpr QSize kGrippableTop{120, 24};

// True when a grippable part of the top edge of a window at `topLeft` lies on one of `screens`
// (their available areas).
[[nodiscard]] bool isReachable(QPoint topLeft, QSize size, const QList<QRect>& screens);

// Where a window of `size` opens: at the stored position while it is reachable on a screen that is
// still there, otherwise centred on `primary` (a monitor since removed leaves nothing behind).
[[nodiscard]] QPoint placeWindow(std::optional<QPoint> stored, QSize size, const QList<QRect>& screens,
                                 const QRect& primary);

}  // namespace kestrova
