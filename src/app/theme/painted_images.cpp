/*
 * Draws images for QML on request, from an SVG resource or wholly with QPainter. Each provider
 * takes its parameters out of the id, turns the colours into QColor with a fallback for bad ones,
 * paints into a QImage and reports the finished size through `size` when the caller passed one.
 * The providers keep no fields of their own, so a request depends only on its arguments. An
 * unusable icon name or grid step gives a null image, while the backdrop fills gaps with defaults
 * and paints anyway.
 */
#include "app/theme/painted_images.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRadialGradient>
#include <QUrl>
#include <QUrlQuery>

#include "core/logging/startup_trace.h"

namespace kestrova {

namespace {
// Colours travel in the address percent-encoded ("#" would start a fragment).
QColor colorFrom(const QString& text, const QColor& fallback) {
    // "%23FF8800" becomes "#FF8800" here. Empty or unreadable text makes an invalid QColor, so a
    // part missing from an address ends as the fallback.
    const QColor color(QUrl::fromPercentEncoding(text.toLatin1()));
    return color.isValid() ? color : fallback;
}
}  // namespace

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const auto mark = id.indexOf(QLatin1Char('?'));
    const QString name = mark < 0 ? id : id.left(mark);
    const QUrlQuery query(mark < 0 ? QString() : id.mid(mark + 1));
    const QColor color = colorFrom(query.queryItemValue(QStringLiteral("color")), Qt::white);
    // Only names of the icon set: letters, digits and dashes.
    for (const QChar ch : name) {
        // Turning away "/" and "." keeps the path built below inside the icon folder.
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('-')) return {};
    }
    QFile file(QStringLiteral(":/Kestrova/Shared/assets/icons/") + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray svg = file.readAll();
    // The icons are drawn in white; the tint replaces it.
    const QByteArray tint = color.name(QColor::HexRgb).toLatin1();
    // A plain text replacement, so it must run before the reader sees the bytes. White written in
    // another way, such as "#FFF", keeps its colour.
    svg.replace("#FFFFFF", tint).replace("#ffffff", tint).replace("currentColor", tint);
    QBuffer buffer(&svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    const QSize target = requestedSize.isValid() ? requestedSize : QSize(48, 48);
    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // The tint carried only red, green and blue, so alpha is applied here to the finished icon as
    // a whole; strokes that overlap do not show darker. "#80FF8800" is drawn at 128/255, about
    // half opacity.
    if (color.alphaF() < 1.0) {
        QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(color.alphaF());
        painter.drawImage(0, 0, image);
        painter.end();
        image = faded;
    }
    if (size) *size = image.size();
    startup_trace::mark("icon drawn");
    return image;
}

BackdropImageProvider::BackdropImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage BackdropImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QStringList parts = id.split(QLatin1Char('/'));
    // value() returns an empty string past the end of the list, so a short id still paints:
    // missing gradient colours turn black, missing glows stay invisible.
    auto part = [&parts](int i, const QColor& fallback) { return colorFrom(parts.value(i), fallback); };
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(1360, 860);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = target.width();
    const qreal h = target.height();

    QLinearGradient diagonal(0, 0, w, h);
    diagonal.setColorAt(0.0, part(0, Qt::black));
    diagonal.setColorAt(0.5, part(1, Qt::black));
    diagonal.setColorAt(1.0, part(2, Qt::black));
    painter.fillRect(image.rect(), diagonal);

    // A disc's colour fades out by half its radius.
    auto glow = [&painter](QRectF box, QColor color) {
        // For the 470 px disc the radius is 235 and the colour is gone at 117.5. Past the last
        // stop the gradient stays clear, so the square box that is filled never shows its corners.
        QRadialGradient radial(box.center(), box.width() / 2);
        radial.setColorAt(0.0, color);
        color.setAlpha(0);
        radial.setColorAt(0.5, color);
        painter.fillRect(box, radial);
    };
    // Disc sizes and places are in window pixels; the image may be asked for at a fraction of them.
    const qreal given = parts.size() > 5 ? parts.value(5).toDouble() : 1.0;
    const qreal k = given > 0 ? given : 1.0;
    // At width 1360 and scale 1 the box starts at x = 1000 and runs 110 px past the right edge. At
    // width 680 and scale 0.5 it starts at 500, the same place in proportion.
    glow(QRectF(w - (470 - 110) * k, -180 * k, 470 * k, 470 * k), part(3, Qt::transparent));
    glow(QRectF(-130 * k, h - (520 - 220) * k, 520 * k, 520 * k), part(4, Qt::transparent));
    painter.end();
    if (size) *size = image.size();
    startup_trace::mark("backdrop painted");
    return image;
}

GridTileImageProvider::GridTileImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage GridTileImageProvider::requestImage(const QString& id, QSize* size, const QSize&) {
    const QStringList parts = id.split(QLatin1Char('/'));
    const int step = parts.value(1).toInt();
    // A missing or non-numeric step reads as 0 and is refused here. The upper limit holds a tile
    // to 512 x 512 pixels of 4 bytes, 1 MiB.
    if (step < 2 || step > 512) return {};
    QImage image(step, step, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Two fills, as the lines were drawn: where they cross, the colour lies twice.
    const QColor line = colorFrom(parts.value(0), Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, step, 1), line);
    painter.fillRect(QRect(0, 0, 1, step), line);
    painter.end();
    if (size) *size = image.size();
    return image;
}

}  // namespace kestrova
