#include "features/export/domain/image_export.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

#include "data/domain/download_names.h"
#include "features/export/domain/export_preset.h"

namespace kestrova {

namespace {

// Larger pictures are refused before decoding: a few bytes can claim gigapixels.
constexpr qint64 kMaxSourcePixels = 100'000'000;
constexpr qint64 kMaxTargetPixels = 64'000'000;
// Each step down keeps at most this share of the side, so the search ends in a few steps.
constexpr double kLargestStep = 0.95;
constexpr double kSmallestStep = 0.5;

const char* const kTooLargeText = QT_TRANSLATE_NOOP("kestrova::ImageExport", "图片尺寸过大，无法按导出规格处理。");

QString imageExportText(const char* source) { return QCoreApplication::translate("kestrova::ImageExport", source); }

QString cannotFitText(const ExportPreset& preset, QSize target) {
    return imageExportText(QT_TRANSLATE_NOOP("kestrova::ImageExport", "无法在 %1 内保存为 %2 × %3，请选择其他导出规格。"))
        .arg(formatByteSize(preset.maxBytes))
        .arg(target.width())
        .arg(target.height());
}

QImage decode(const QByteArray& source, QString& errorText) {
    QBuffer buffer;
    buffer.setData(source);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // a camera's rotation is part of the picture
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > kMaxSourcePixels) {
        errorText = imageExportText(kTooLargeText);
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        errorText = imageExportText(QT_TRANSLATE_NOOP("kestrova::ImageExport", "图片无法读取，未能按导出规格保存。"));
        return {};
    }
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    // Smooth scaling works on 32-bit pixels; converting once here spares it per step.
    const QImage::Format wanted = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != wanted) image = image.convertToFormat(wanted);
    return image;
}

// The picture drawn at `size` on a fresh canvas, which carries no text, colour profile or other
// metadata of the source.
QImage render(const QImage& image, QSize size, const ExportPreset& preset) {
    const bool jpeg = preset.format == ExportFormat::jpeg;
    QColor background = preset.background;
    if (jpeg) background.setAlpha(255);
    QImage canvas(size, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    canvas.fill(background);
    const Qt::AspectRatioMode mode = preset.sizing != ExportSizing::box ? Qt::IgnoreAspectRatio
                                     : preset.fit == ExportFit::crop    ? Qt::KeepAspectRatioByExpanding
                                                                        : Qt::KeepAspectRatio;
    const QImage scaled = image.scaled(size, mode, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    painter.end();
    return canvas;
}

QByteArray encode(const QImage& canvas, ExportFormat format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ExportFormat::jpeg ? "jpeg" : "png");
    if (format == ExportFormat::jpeg) {
        writer.setQuality(quality);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(canvas)) return {};
    return bytes;
}

struct Fitted {
    QByteArray bytes;
    int quality = 0;
};

// The best encoding of `canvas` within the cap, or nothing.
std::optional<Fitted> fitCap(const QImage& canvas, const ExportPreset& preset, qint64& smallestSeen) {
    const auto fits = [&](const QByteArray& bytes) { return !bytes.isEmpty() && bytes.size() <= preset.maxBytes; };
    if (preset.format == ExportFormat::png) {
        QByteArray bytes = encode(canvas, ExportFormat::png, -1);
        smallestSeen = bytes.size();
        if (fits(bytes)) return Fitted{std::move(bytes), 0};
        return std::nullopt;
    }
    QByteArray best = encode(canvas, ExportFormat::jpeg, preset.maxQuality);
    if (fits(best)) return Fitted{std::move(best), preset.maxQuality};
    QByteArray lowest = encode(canvas, ExportFormat::jpeg, preset.minQuality);
    smallestSeen = lowest.size();
    if (!fits(lowest)) return std::nullopt;
    // The highest quality that fits: `low` always fits, `high` never does.
    int low = preset.minQuality;
    int high = preset.maxQuality;
    best = std::move(lowest);
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        QByteArray bytes = encode(canvas, ExportFormat::jpeg, middle);
        if (fits(bytes)) {
            low = middle;
            best = std::move(bytes);
        } else {
            high = middle;
        }
    }
    return Fitted{std::move(best), low};
}

}  // namespace

ExportedImage exportImage(const QByteArray& source, const QString& sourceName, const ExportPreset& preset) {
    if (preset.isOriginal()) return {source, fileExtension(sourceName), {}, 0, {}};
    ExportedImage result;
    result.extension = preset.extension();
    const QImage image = decode(source, result.errorText);
    if (image.isNull()) return result;
    const QSize target = preset.targetSize(image.size());
    if (target.isEmpty() || qint64(target.width()) * target.height() > kMaxTargetPixels) {
        result.errorText = imageExportText(kTooLargeText);
        return result;
    }
    const int side = preset.definingSide();
    double factor = 1.0;
    for (;;) {
        const QSize size(std::max(1, int(std::lround(target.width() * factor))),
                         std::max(1, int(std::lround(target.height() * factor))));
        qint64 smallest = 0;
        if (auto fitted = fitCap(render(image, size, preset), preset, smallest)) {
            result.bytes = std::move(fitted->bytes);
            result.quality = fitted->quality;
            result.size = size;
            return result;
        }
        // File size grows about with the pixel count: aim a little under the cap, in bounded steps.
        const double step = smallest > 0 ? std::sqrt(double(preset.maxBytes) / double(smallest)) * 0.97 : kLargestStep;
        const double next = factor * std::clamp(step, kSmallestStep, kLargestStep);
        const double lowest = double(std::max(1, preset.minSide)) / side;
        if (factor <= lowest + 1e-9) break;  // the smallest allowed size was tried
        factor = std::max(next, lowest);
    }
    result.errorText = cannotFitText(preset, target);
    return result;
}

QString exportFileName(const QString& fileName, const ExportPreset& preset) {
    if (preset.isOriginal()) return fileName;
    const QString trimmed = fileName.trimmed();
    const QString own = QLatin1Char('.') + fileExtension(trimmed);
    const QString stem = trimmed.endsWith(own, Qt::CaseInsensitive) ? trimmed.chopped(own.size()) : trimmed;
    // A blank name keeps the usual fallback name, with the preset's extension.
    if (stem.trimmed().isEmpty()) return downloadFileName(QString(), preset.extension());
    return stem + QLatin1Char('.') + preset.extension();
}

}  // namespace kestrova
