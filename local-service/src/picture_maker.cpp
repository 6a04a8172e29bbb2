/*
 * Turns image bytes into other image bytes with Qt: it identifies and converts uploads, shrinks
 * them to thumbnails, cuts a product out of its background, and paints product pictures and
 * posters. Unreadable input gives an empty result from the conversion functions, while the two
 * painters draw a placeholder product instead. Both painters follow one path: canvasSize sets the
 * dimensions, referenceOrPlaceholder supplies the product, layers are painted from back to front,
 * and png encodes the canvas. Nothing is kept between calls.
 */
#include "picture_maker.h"

#include "pixel_font.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace kestrova::local::picture {

namespace {

// Length in pixels of the longer side of a painted canvas; references may be up to twice this.
constexpr int kLongSide = 960;
constexpr int kCutoutLongSide = 2048;  // larger uploads are scaled down before the cutout

// Bytes that can't be decoded give a null image, which callers must test for before using it.
QImage load(std::string_view bytes) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

// An empty string means encoding failed; callers pass it on as their own failure result.
std::string png(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

// Takes the colour as 0xRRGGBB: 0x7C48FF becomes red 124, green 72, blue 255.
QColor colour(std::uint32_t rgb, int alpha = 255) {
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
}

// A dark band across the top holding the label.
void drawLabelBand(QPainter& p, int width, std::string_view label) {
    if (label.empty()) return;
    // Size of one font dot. A 720 pixel wide canvas gives 3.6, and canvases narrower than 400 stay
    // at 2 so the dots don't shrink further.
    const qreal scale = std::max<qreal>(2, width / 200.0);
    const qreal pad = scale * 4;
    // The band follows the text but stops one pad short of the right edge. Its height is seven
    // font rows plus a pad above and below: 25.2 + 28.8 = 54 pixels at scale 3.6.
    const qreal bandWidth = std::min<qreal>(width - 2 * pad, textWidth(label, scale) + 2 * pad);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 23, 42, 170));
    p.drawRoundedRect(QRectF(pad, pad, bandWidth, 7 * scale + 2 * pad), pad, pad);
    // Two pads in: one for the margin outside the band and one for the space inside it.
    drawText(p, QPointF(2 * pad, 2 * pad), scale, Qt::white, label);
}

// The gradient runs from corner to corner, so `top` is the colour at the top left and `bottom` the
// one at the bottom right.
void fillGradient(QPainter& p, const QRectF& area, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(area, gradient);
}

// Places the product picture inside `box`, keeping its shape, with a soft shadow under it.
void drawProduct(QPainter& p, const QImage& product, const QRectF& box, bool shadow = true) {
    QSizeF size = product.size();
    // Enlarges as well as shrinks: a 400x200 product in a 600x600 box becomes 600x300 and is then
    // centred.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                        size.width(), size.height());
    if (shadow) {
        // Drawn before the product, which then covers the upper part of the ellipse. The half
        // width of 0.6 lets the shadow show a tenth of the product's width on each side.
        QRadialGradient glow(QPointF(target.center().x(), target.bottom()), target.width() * 0.6);
        glow.setColorAt(0, QColor(0, 0, 0, 70));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(target.center().x(), target.bottom()), target.width() * 0.6,
                      target.height() * 0.08);
    }
    p.drawImage(target, product);
}

// Stands in for an unreadable reference: a plain rounded box.
QImage placeholderProduct() {
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before the box is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7C, 0x48, 0xFF));
    p.drawRoundedRect(QRectF(60, 60, 280, 280), 40, 40);
    return image;
}

// The picture without its transparent margins, so the product stands on its shadow.
QImage trimTransparent(const QImage& image) {
    // A null image has no alpha channel either, so it passes through here and
    // referenceOrPlaceholder can still detect it.
    if (!image.hasAlphaChannel()) return image;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The bounds start inside out, so the first visible pixel sets all four; if there is none,
    // right stays at -1.
    int left = argb.width();
    int top = argb.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Nearly invisible pixels don't widen the box, but the half-transparent edge that
            // cutout makes, with alpha 128, does count.
            if (qAlpha(line[x]) <= 16) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Nothing visible was found, so there is no box to crop to.
    if (right < left) return image;
    // Both bounds are inclusive, hence the + 1: left 10 and right 19 make a width of 10.
    return argb.copy(left, top, right - left + 1, bottom - top + 1);
}

QImage referenceOrPlaceholder(std::string_view bytes) {
    QImage image = trimTransparent(load(bytes));
    if (image.isNull()) return placeholderProduct();
    // Runs after trimming, so the limit applies to the product and not to its empty margins. A
    // 3840x2160 picture becomes 1920x1080.
    if (std::max(image.width(), image.height()) > kLongSide * 2)
        image = image.scaled(kLongSide * 2, kLongSide * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The largest difference in one channel, ignoring alpha: (250, 250, 250) and (240, 245, 250) are
// 10 apart.
int colourDistance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

// Decodes the whole picture and not just its header, so damaged data that yields no image is
// rejected too.
std::optional<ImageInfo> inspect(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    // fromRawData doesn't copy, so the caller's bytes must stay alive while the buffer is read.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    ImageInfo info;
    info.width = image.width();
    info.height = image.height();
    if (format == "png") {
        info.extension = "png";
    } else if (format == "jpeg" || format == "jpg") {
        info.extension = "jpg";
    } else {
        // Another readable format, such as BMP, is given a png extension. The reencode flag tells
        // the caller that the original bytes don't match it; toPng makes bytes that do.
        info.extension = "png";
        info.reencode = true;
    }
    return info;
}

std::string toPng(std::string_view bytes) {
    const QImage image = load(bytes);
    return image.isNull() ? std::string() : png(image);
}

std::string thumbnail(std::string_view bytes, int side) {
    const QImage image = load(bytes);
    if (image.isNull()) return {};
    // Small pictures are not enlarged but are still encoded again, so the result is PNG either
    // way. With side 400, a 1600x900 picture becomes 400x225.
    if (image.width() <= side && image.height() <= side) return png(image);
    return png(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Flood-fills from the picture's border through pixels close to the background colour and makes
// them transparent. A background-coloured area enclosed by the product isn't reached and stays. On
// unreadable input it returns before writing keptShare, so the caller's value is left as it was.
std::string cutout(std::string_view bytes, double* keptShare) {
    QImage source = load(bytes);
    if (source.isNull()) return {};
    if (std::max(source.width(), source.height()) > kCutoutLongSide)
        source =
            source.scaled(kCutoutLongSide, kCutoutLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();

    // The background colour: the corner that agrees best with the other three.
    const std::array<QRgb, 4> corners{image.pixel(0, 0), image.pixel(w - 1, 0), image.pixel(0, h - 1),
                                      image.pixel(w - 1, h - 1)};
    QRgb background = corners[0];
    int best = 1 << 30;
    for (QRgb candidate : corners) {
        int total = 0;
        // With three white corners and one pure red, white scores 0 + 0 + 255 = 255 and red 3 *
        // 255 = 765, so white wins. On a tie the earlier corner is kept.
        for (QRgb other : corners) total += colourDistance(candidate, other);
        if (total < best) {
            best = total;
            background = candidate;
        }
    }

    // Allowed difference per channel: on a white background, channels down to 215 still count as
    // background.
    constexpr int kTolerance = 40;
    // One flag per pixel, row by row, at index y * w + x. The fill, the kept share and the edge
    // test below all use it.
    std::vector<std::uint8_t> removed(static_cast<std::size_t>(w) * h, 0);
    // An explicit stack, because recursion over as many as 2048 x 2048 pixels could exhaust the
    // call stack.
    std::vector<int> stack;
    const auto visit = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        // Compares with the one background colour and not with the neighbouring pixel, so a slow
        // gradient can't carry the fill on without end. The coordinates must already be in range.
        if (removed[i] || colourDistance(image.pixel(x, y), background) > kTolerance) return;
        // Marked before it is pushed, so a pixel enters the stack at most once and the fill ends.
        removed[i] = 1;
        stack.push_back(static_cast<int>(i));
    };
    // Starts from the whole border and not just the corners, since a product touching the edges
    // can split the background into separate areas.
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        // Reverses the index: with w = 100, i = 250 is x = 50, y = 2.
        const int x = i % w;
        const int y = i / w;
        if (x > 0) visit(x - 1, y);
        if (x + 1 < w) visit(x + 1, y);
        if (y > 0) visit(x, y - 1);
        if (y + 1 < h) visit(x, y + 1);
    }

    if (keptShare) {
        // Softened edge pixels count as kept: 300 removed out of 1000 gives 0.7.
        const auto gone = std::count(removed.begin(), removed.end(), std::uint8_t{1});
        *keptShare = 1.0 - static_cast<double>(gone) / static_cast<double>(removed.size());
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (removed[i]) {
                // Only the alpha changes; the colour values stay in the pixel.
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 0);
                continue;
            }
            // Soften the edge: a kept pixel next to the removed background, still close to its colour.
            const bool edge = (x > 0 && removed[i - 1]) || (x + 1 < w && removed[i + 1]) ||
                              (y > 0 && removed[i - w]) || (y + 1 < h && removed[i + w]);
            // The fill already took neighbours within 40 of the background, so this softens those
            // from 41 to 80 and leaves stronger edges solid. The edge test reads the removed flags
            // and not the alpha, so softening doesn't spread inwards.
            if (edge && colourDistance(line[x], background) <= 2 * kTolerance)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 128);
        }
    }
    return png(image);
}

// Gives the longer side 960 pixels and derives the other: "16:9" becomes 960x540 and "3:4" becomes
// 720x960.
std::pair<int, int> canvasSize(std::string_view aspectRatio) {
    int w = 0;
    int h = 0;
    const auto colon = aspectRatio.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view left = aspectRatio.substr(0, colon);
        const std::string_view right = aspectRatio.substr(colon + 1);
        // from_chars leaves the number at 0 when there are no digits, so "a:4" ends up at the 3:4
        // fallback below.
        std::from_chars(left.data(), left.data() + left.size(), w);
        std::from_chars(right.data(), right.data() + right.size(), h);
    }
    if (w < 1 || h < 1 || w > 100 || h > 100) {
        w = 3;
        h = 4;
    }
    // Multiplies before dividing, because h / w in integers would be 0 for a wide picture.
    if (w >= h) return {kLongSide, std::max(1, kLongSide * h / w)};
    return {std::max(1, kLongSide * w / h), kLongSide};
}

// The layouts are fractions of the canvas, so they follow the aspect ratio. An unknown image type
// gets the last branch.
std::string productPicture(const ProductPicture& request) {
    const auto [width, height] = canvasSize(request.aspectRatio);
    const QImage product = referenceOrPlaceholder(request.reference);
    // The pixels start undefined, so each branch must first paint the whole canvas.
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF all(0, 0, width, height);
    const QColor top = colour(request.scene.top);
    const QColor bottom = colour(request.scene.bottom);
    const std::string& type = request.imageType;
    const qreal w = width;
    const qreal h = height;

    if (type == "WHITE_BACKGROUND") {
        p.fillRect(all, Qt::white);
        drawProduct(p, product, QRectF(w * 0.15, h * 0.16, w * 0.7, h * 0.7));
    } else if (type == "DETAIL_TEXTURE") {
        fillGradient(p, all, top, bottom);
        // A close-up: the middle of the product, enlarged into a rounded panel.
        const QRectF panel(w * 0.08, h * 0.14, w * 0.84, h * 0.6);
        // The central half in each direction: an 800x600 product gives 400x300 taken from (200,
        // 150). The minimum of 1 keeps a one-pixel product from giving an empty rectangle.
        const QRect middle(product.width() / 4, product.height() / 4, std::max(1, product.width() / 2),
                           std::max(1, product.height() / 2));
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(panel, w * 0.04, w * 0.04);
        p.setClipPath(clip);
        p.drawImage(panel, product.copy(middle));
        // Drops the clip again; the small product below lies outside the panel and would not show
        // with it.
        p.restore();
        drawProduct(p, product, QRectF(w * 0.6, h * 0.76, w * 0.32, h * 0.2));
    } else if (type == "LIFESTYLE_SCENE" || type == "DETAIL_USAGE") {
        fillGradient(p, all, top, bottom);
        // A darker floor from 68% of the height down. The product's box ends at 78%, so a product
        // that fills its height stands on it.
        p.fillRect(QRectF(0, h * 0.68, w, h * 0.32), bottom.darker(118));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        // The index moves the light disc to 0.2, 0.3 or 0.4 of the width, so pictures in a row
        // differ.
        p.drawEllipse(QPointF(w * (0.2 + 0.1 * (request.index % 3)), h * 0.3), w * 0.18, w * 0.18);
        drawProduct(p, product, QRectF(w * 0.2, h * 0.3, w * 0.6, h * 0.48));
    } else if (type == "SELLING_POINT") {
        fillGradient(p, all, top, bottom);
        drawProduct(p, product, QRectF(w * 0.04, h * 0.2, w * 0.56, h * 0.6));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            // Cards start at 0.24, 0.42 and 0.60 of the height, with gaps of 0.06. They begin at
            // 0.64 of the width, clear of the product's box, which ends at 0.60.
            const QRectF card(w * 0.64, h * (0.24 + 0.18 * i), w * 0.3, h * 0.12);
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawRoundedRect(card, w * 0.02, w * 0.02);
            p.setBrush(QColor(0x7C, 0x48, 0xFF));
            p.drawEllipse(QPointF(card.left() + card.height() / 2, card.center().y()), card.height() * 0.18,
                          card.height() * 0.18);
        }
    } else if (type == "DETAIL_STORY") {
        fillGradient(p, all, top, bottom);
        drawProduct(p, product, QRectF(w * 0.18, h * 0.14, w * 0.64, h * 0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        // Three panels from 0.08 to 0.92 of the width, with gaps of 0.06 between them.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(w * (0.08 + 0.3 * i), h * 0.72, w * 0.24, h * 0.2), w * 0.02, w * 0.02);
    } else {
        fillGradient(p, all, top, bottom);
        // The highlight's centre moves with the index to 0.35, 0.50 or 0.65 of the width.
        QRadialGradient light(QPointF(w * (0.35 + 0.15 * (request.index % 3)), h * 0.4), w * 0.6);
        light.setColorAt(0, QColor(255, 255, 255, 150));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(all, light);
        drawProduct(p, product, QRectF(w * 0.19, h * 0.24, w * 0.62, h * 0.58));
    }

    // Painted last so the label lies on top of whatever the branch drew.
    drawLabelBand(p, width, request.label);
    // Finishes painting before the canvas is read for encoding.
    p.end();
    return png(canvas);
}

// The poster type picks the colours and the button text, while the visual direction picks the
// decoration behind the product; the two are independent. Unknown values fall back to the defaults
// for the type and to a centred spotlight for the direction.
std::string poster(const Poster& request) {
    const auto [width, height] = canvasSize("3:4");
    const QImage product = referenceOrPlaceholder(request.reference);
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal w = width;
    const qreal h = height;

    std::uint32_t from = 0x111827;
    std::uint32_t to = 0x2373A9;
    std::string action = "LEARN MORE";
    if (request.posterType == "promotion") {
        from = 0xD71D22;
        to = 0xFFA13A;
        action = "BUY NOW";
    } else if (request.posterType == "campaign") {
        from = 0x173F70;
        to = 0x1E8C89;
        action = "JOIN NOW";
    }
    fillGradient(p, QRectF(0, 0, w, h), colour(from), colour(to));

    p.setPen(Qt::NoPen);
    const std::string& direction = request.visualDirection;
    if (direction == "minimal") {
        p.fillRect(QRectF(0, h * 0.6, w, h * 0.4), QColor(255, 255, 255, 40));
    } else if (direction == "future") {
        p.setPen(QPen(QColor(255, 255, 255, 50), 2));
        // Seven vertical lines split the width into eight columns, 90 pixels each on the 720 pixel
        // canvas.
        for (int i = 1; i < 8; ++i) p.drawLine(QPointF(w * i / 8, 0), QPointF(w * i / 8, h));
        // Removes the pen again so shapes drawn later don't get an outline.
        p.setPen(Qt::NoPen);
    } else if (direction == "natural") {
        p.setBrush(QColor(120, 200, 120, 70));
        p.drawEllipse(QPointF(w * 0.2, h * 0.85), w * 0.4, h * 0.18);
        p.drawEllipse(QPointF(w * 0.85, h * 0.8), w * 0.35, h * 0.16);
    } else if (direction == "lifestyle") {
        p.fillRect(QRectF(0, h * 0.7, w, h * 0.3), QColor(0, 0, 0, 50));
    } else {
        QRadialGradient spot(QPointF(w / 2, h * 0.5), w * 0.55);
        spot.setColorAt(0, QColor(255, 255, 255, 110));
        spot.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 0, w, h), spot);
    }

    // 8 pixels per font dot at width 720. The seven-row caption then runs from about 58 to 114,
    // above the product's box at 192.
    const qreal scale = w / 90;
    drawText(p, QPointF((w - textWidth(request.caption, scale)) / 2, h * 0.06), scale, Qt::white,
             request.caption);
    drawProduct(p, product, QRectF(w * 0.16, h * 0.2, w * 0.68, h * 0.56));

    const qreal small = w / 160;
    const QRectF pill(w * 0.28, h * 0.84, w * 0.44, h * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A radius of half the height makes the ends fully round.
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // The 3.5 is half of the seven font rows, which centres the text vertically. Its colour is the
    // gradient's starting colour, so it matches the poster type.
    drawText(p, QPointF(pill.center().x() - textWidth(action, small) / 2, pill.center().y() - 3.5 * small),
             small, colour(from), action);
    p.end();
    return png(canvas);
}

}  // namespace kestrova::local::picture
