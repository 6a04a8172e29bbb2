#pragma once
// A 5×7 pixel font for the labels on generated pictures: drawing with system fonts would need a
// running GUI application. A-Z, 0-9 and " :/-.%"; other characters leave a gap.

#include <QColor>
#include <QPointF>

#include <string_view>

class QPainter;

namespace kestrova::local::picture {

// Width of the text drawn at `scale` pixels per font pixel.
qreal textWidth(std::string_view text, qreal scale);
// Draws the text with its top-left corner at `origin`.
void drawText(QPainter& p, QPointF origin, qreal scale, const QColor& ink, std::string_view text);

}  // namespace kestrova::local::picture
