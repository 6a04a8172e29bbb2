#pragma once
#include <QQuickImageProvider>

namespace kestrova {

// "image://icon/<name>?color=<#rrggbb>": a line icon of the program's set in one colour, drawn
// from its SVG at the size asked for. No shader effect is needed to tint it, which keeps the
// first frame quick.
class IconImageProvider : public QQuickImageProvider {
public:
    IconImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// "image://backdrop/<c1>/<c2>/<c3>/<glow1>/<glow2>/<scale>": the sign-in screen's background
// (diagonal gradient over three colours, two soft glow discs) painted once per size; `scale` is
// the image's size over the window's, so the discs keep their place when it is painted smaller.
class BackdropImageProvider : public QQuickImageProvider {
public:
    BackdropImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// "image://gridtile/<colour>/<step>": one cell of a grid, step x step pixels, clear but for a
// 1 px line in `colour` along its left and top edges. Tiled, it draws the sign-in screen's grid
// in one pass: the software renderer hands every fill taller than 96 rows to worker threads and
// waits for them, which a column of thin lines, each its own rectangle, paid for again and again.
class GridTileImageProvider : public QQuickImageProvider {
public:
    GridTileImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace kestrova
