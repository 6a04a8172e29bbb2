// Pictures made ready for a marketplace: size, fit, format, cap, and what is never written.
#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "features/export/domain/export_preset.h"
#include "features/export/domain/image_export.h"

namespace kestrova {
namespace {

// The format must be named because a buffer has no file suffix to derive it from. Quality -1
// leaves the choice to the image handler. A failed write is recorded as a test failure, but the
// bytes are still returned.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// No format is given, so the reader recognises it from the content. Bytes it cannot read give a
// null image, whose size then fails the callers' checks.
QImage decoded(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

// Noise compresses badly, so its JPEG size depends strongly on quality and size.
QImage noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed yields the same pixels on each run. Tests that derive a byte cap from one
    // encoding and compare another with it rely on that.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// A transparent picture with an opaque red square in its middle.
QImage transparentWithSquare(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it must be filled before painting. The square
    // covers the middle half of each side, leaving the corners transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2), Qt::red);
    return image;
}

// A blue picture framed in green: any product pixel lost at the edge shows as missing green.
QImage framed(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter painter(&image);
    // The pen is 8 wide and centred on a rectangle inset by 4, so the green band touches the
    // picture's edge and is about 8 pixels thick. Without the inset half of it would fall outside.
    painter.setPen(QPen(QColor(0, 255, 0), 8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(4, 4), size - QSize(8, 8)));
    return image;
}

// Returns a copy, which lets a test change single fields without affecting the built-in list. An
// unknown id fails the test and yields a default preset.
ExportPreset builtIn(const char* id) {
    for (const ExportPreset& preset : builtInExportPresets()) {
        if (preset.id == QLatin1String(id)) return preset;
    }
    ADD_FAILURE() << "no built-in preset " << id;
    return {};
}

// Compares each channel separately, since JPEG and scaling shift colours slightly. Alpha is not
// compared.
bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(ImageExport, TransparencyIsFlattenedOntoWhiteForJpeg) {
    const ExportedImage out = exportImage(encoded(transparentWithSquare({300, 300}), "png"), QStringLiteral("a.png"),
                                          builtIn("taobao-main"));
    ASSERT_TRUE(out.ok()) << out.errorText.toStdString();
    EXPECT_EQ(out.extension, QStringLiteral("jpg"));
    // FF D8 is the marker every JPEG starts with, so the content is checked and not just the
    // reported extension.
    EXPECT_TRUE(out.bytes.startsWith("\xFF\xD8")) << "not a JPEG";
    const QImage image = decoded(out.bytes);
    // Asserted before sampling, as the pixel positions below assume an 800 × 800 picture. The red
    // square, 75 to 225 in the source, lands at about 200 to 600.
    ASSERT_EQ(image.size(), QSize(800, 800));
    EXPECT_TRUE(near(image.pixelColor(5, 5), Qt::white));
    EXPECT_TRUE(near(image.pixelColor(400, 400), Qt::red));
    EXPECT_FALSE(image.hasAlphaChannel());
}

TEST(ImageExport, APortraitPictureIsPaddedWholeIntoTheSquare) {
    const ExportedImage out =
        exportImage(encoded(framed({300, 400}), "png"), QStringLiteral("a.png"), builtIn("jd-main"));
    ASSERT_TRUE(out.ok()) << out.errorText.toStdString();
    const QImage image = decoded(out.bytes);
    ASSERT_EQ(image.size(), QSize(800, 800));
    // 300 × 400 scaled to 600 × 800, centred: columns 100 to 699, every row.
    const QColor green(0, 255, 0);
    // Scaling by 2 makes the green band about 16 pixels thick. The samples lie a few pixels inside
    // it, clear of the blurred outer edge.
    EXPECT_TRUE(near(image.pixelColor(400, 3), green)) << "top edge of the product lost";
    EXPECT_TRUE(near(image.pixelColor(400, 796), green)) << "bottom edge lost";
    EXPECT_TRUE(near(image.pixelColor(104, 400), green)) << "left edge lost";
    EXPECT_TRUE(near(image.pixelColor(695, 400), green)) << "right edge lost";
    EXPECT_TRUE(near(image.pixelColor(50, 400), Qt::white)) << "padding";
    EXPECT_TRUE(near(image.pixelColor(750, 400), Qt::white)) << "padding";
}

TEST(ImageExport, CropFillsTheBoxWithNoPadding) {
    ExportPreset preset = builtIn("jd-main");
    preset.fit = ExportFit::crop;
    // To fill the box the picture is scaled by 800 / 300 to about 800 × 1067, and some 267 rows
    // are cut. The band is then about 21 pixels thick: it survives at the sides, while row 3
    // already shows the blue interior.
    const ExportedImage out = exportImage(encoded(framed({300, 400}), "png"), QStringLiteral("a.png"), preset);
    ASSERT_TRUE(out.ok());
    const QImage image = decoded(out.bytes);
    ASSERT_EQ(image.size(), QSize(800, 800));
    // The sides of the frame stay, top and bottom are cut: no white anywhere.
    EXPECT_TRUE(near(image.pixelColor(3, 400), QColor(0, 255, 0)));
    EXPECT_TRUE(near(image.pixelColor(400, 3), QColor(0, 0, 255)));
}

struct SizingCase {
    const char* name;
    ExportSizing sizing;
    // Height is 0 where the sizing mode derives it from the source's proportions.
    int width, height;
    QSize source;
    QSize expected;
};
void PrintTo(const SizingCase& c, std::ostream* os) { *os << c.name; }

class Sizing : public ::testing::TestWithParam<SizingCase> {};

TEST_P(Sizing, TheWrittenPictureHasTheTargetSize) {
    const SizingCase& c = GetParam();
    ExportPreset preset = builtIn("detail");
    preset.sizing = c.sizing;
    preset.width = c.width;
    preset.height = c.height;
    // Raising the minimum to the defining side leaves no room for shrinking to meet a byte cap, so
    // the result must have the exact target size.
    preset.minSide = preset.definingSide();
    const ExportedImage out = exportImage(encoded(framed(c.source), "png"), QStringLiteral("a.png"), preset);
    ASSERT_TRUE(out.ok()) << out.errorText.toStdString();
    // The reported size and that of the decoded file are checked separately, because callers may
    // rely on either.
    EXPECT_EQ(out.size, c.expected);
    EXPECT_EQ(decoded(out.bytes).size(), c.expected);
}

// The free side follows the proportions: 400 × 1000 at width 790 gives 1000 × 790 / 400 = 1975.
// Smaller sources are enlarged, as 200 × 100 becomes 790 × 395. For the longest side, the
// orientation decides which side gets the 1000. A box keeps its own shape, even for a square
// source.
INSTANTIATE_TEST_SUITE_P(
    ImageExport, Sizing,
    ::testing::Values(SizingCase{"width_height_follows", ExportSizing::width, 790, 0, {400, 1000}, {790, 1975}},
                      SizingCase{"width_upscales", ExportSizing::width, 790, 0, {200, 100}, {790, 395}},
                      SizingCase{"longest_side_landscape", ExportSizing::longestSide, 1000, 0, {2000, 500}, {1000, 250}},
                      SizingCase{"longest_side_portrait", ExportSizing::longestSide, 1000, 0, {300, 600}, {500, 1000}},
                      SizingCase{"box_of_another_shape", ExportSizing::box, 600, 900, {500, 500}, {600, 900}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageExport, APictureThatFitsAtOnceKeepsTheHighestQuality) {
    const ExportPreset preset = builtIn("taobao-main");
    const ExportedImage out = exportImage(encoded(framed({800, 800}), "png"), QStringLiteral("a.png"), preset);
    ASSERT_TRUE(out.ok());
    // Flat colours compress well, so the first attempt at maxQuality already fits and the quality
    // must not be lowered.
    EXPECT_EQ(out.quality, preset.maxQuality);
}

// The cap sits between the sizes at the lowest and the highest quality: the highest quality that
// fits is chosen, and one step more would not fit.
TEST(ImageExport, ABiggerPictureGetsTheHighestQualityThatFits) {
    ExportPreset preset = builtIn("jd-main");
    // The source already has the preset's size, so no scaling changes the noise and the sizes
    // measured here are comparable with the exported file.
    const QImage source = noise({800, 800});
    const qint64 low = encoded(source, "jpeg", preset.minQuality).size();
    const qint64 high = encoded(source, "jpeg", preset.maxQuality).size();
    ASSERT_LT(low, high);
    // Halfway between both sizes, the lowest quality fits and the highest does not, which forces a
    // choice strictly in between.
    preset.maxBytes = (low + high) / 2;
    const ExportedImage out = exportImage(encoded(source, "png"), QStringLiteral("a.png"), preset);
    ASSERT_TRUE(out.ok()) << out.errorText.toStdString();
    EXPECT_EQ(out.size, QSize(800, 800));
    EXPECT_LE(out.bytes.size(), preset.maxBytes);
    EXPECT_GT(out.quality, preset.minQuality);
    EXPECT_LT(out.quality, preset.maxQuality);
    // Repeats the encoding by hand one quality step higher. The comparison is meaningful only
    // while pixel format and writer settings here match those used for the export.
    QImage canvas = decoded(encoded(source, "png")).convertToFormat(QImage::Format_RGB32);
    QByteArray oneMore;
    {
        // The inner scope closes the buffer before the size of its bytes is read.
        QBuffer buffer(&oneMore);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(out.quality + 1);
        writer.setOptimizedWrite(true);
        ASSERT_TRUE(writer.write(canvas));
    }
    EXPECT_GT(oneMore.size(), preset.maxBytes) << "a higher quality would have fitted";
}

TEST(ImageExport, WhenTheLowestQualityIsTooBigThePictureIsScaledDownNotBelowTheMinimum) {
    ExportPreset preset = builtIn("pinduoduo-carousel");  // 800 × 800, never below 480
    const QImage source = noise({800, 800});
    // The cap is what 600 × 600 noise needs at the lowest quality, so 800 × 800 cannot fit but a
    // size above the minimum should. The next line confirms the first part. The exact side is left
    // open, because scaling smooths noise and changes how well it compresses.
    preset.maxBytes = encoded(noise({600, 600}), "jpeg", preset.minQuality).size();
    ASSERT_LT(preset.maxBytes, encoded(source, "jpeg", preset.minQuality).size());
    const ExportedImage out = exportImage(encoded(source, "png"), QStringLiteral("a.png"), preset);
    ASSERT_TRUE(out.ok()) << out.errorText.toStdString();
    EXPECT_LE(out.bytes.size(), preset.maxBytes);
    EXPECT_EQ(out.size.width(), out.size.height());
    EXPECT_GE(out.size.width(), 480);
    EXPECT_LT(out.size.width(), 800);
    // Guards against reporting the size before shrinking instead of the one written.
    EXPECT_EQ(decoded(out.bytes).size(), out.size);
}

TEST(ImageExport, APictureThatCannotFitGivesNothingAndSaysWhy) {
    ExportPreset preset = builtIn("jd-main");
    // Far too little for noise of this size, so the export has to give up. It must then return no
    // bytes at all, and the message names the cap in KB (50 × 1024 bytes) and the target size.
    preset.maxBytes = 50 * 1024;
    const ExportedImage out = exportImage(encoded(noise({800, 800}), "png"), QStringLiteral("a.png"), preset);
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.bytes.isEmpty());
    EXPECT_EQ(out.errorText, QStringLiteral("无法在 50 KB 内保存为 800 × 800，请选择其他导出规格。"));
}

TEST(ImageExport, TheOriginalIsTheFileExactlyAsItCame) {
    // The length is passed explicitly because the text contains a zero byte: 19 characters plus 2
    // bytes make 21. Without it the array would end at the zero.
    const QByteArray source = QByteArray("not even a picture \x00\x01", 21);
    const ExportedImage out = exportImage(source, QStringLiteral("主图.JPEG"), originalExportPreset());
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.bytes, source);
    // The extension is taken from the file name and lower-cased. It cannot come from the content,
    // which is no picture.
    EXPECT_EQ(out.extension, QStringLiteral("jpeg"));
}

TEST(ImageExport, BytesThatAreNoPictureAreRefusedInWords) {
    // The name ends in .png, yet the content decides. Unlike the original preset, this one has to
    // decode the bytes.
    const ExportedImage out = exportImage(QByteArray("<html>"), QStringLiteral("a.png"), builtIn("jd-main"));
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(out.bytes.isEmpty());
    EXPECT_EQ(out.errorText, QStringLiteral("图片无法读取，未能按导出规格保存。"));
}

// Text chunks and a colour profile of the source are not carried into the marketplace's file;
// a wide-gamut picture is converted to sRGB first.
TEST(ImageExport, WritesSrgbWithoutTheSourcesMetadata) {
    const QColor raw(60, 200, 90);
    QImage source(200, 200, QImage::Format_RGB32);
    source.fill(raw);
    // setColorSpace only labels the pixels and does not convert them, so the stored numbers remain
    // those of raw.
    source.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    source.setText(QStringLiteral("Comment"), QStringLiteral("made by someone"));
    const QByteArray png = encoded(source, "png");
    // Makes sure the profile survived in the PNG; otherwise the test could pass without any
    // conversion taking place.
    ASSERT_TRUE(decoded(png).colorSpace().isValid());
    const QColor inSrgb =
        QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace(QColorSpace::SRgb)).map(raw);
    // At least one channel differs by more than 8, so the tolerance of 4 used below cannot accept
    // an unconverted colour.
    ASSERT_FALSE(near(inSrgb, raw, 8)) << "the colour must differ between the two spaces";
    // Two presets with different sizing and both formats are tried, since each combination could
    // carry metadata along in its own way.
    for (const char* id : {"jd-main", "detail"}) {
        ExportPreset preset = builtIn(id);
        for (ExportFormat format : {ExportFormat::jpeg, ExportFormat::png}) {
            preset.format = format;
            const ExportedImage out = exportImage(png, QStringLiteral("a.png"), preset);
            ASSERT_TRUE(out.ok());
            const QImage written = decoded(out.bytes);
            EXPECT_TRUE(written.textKeys().isEmpty()) << id;
            EXPECT_FALSE(written.colorSpace().isValid()) << id;
            // Searches the raw file as well, in case the comment is stored somewhere the reader
            // does not report as text.
            EXPECT_FALSE(out.bytes.contains("made by someone")) << id;
            const QColor middle = written.pixelColor(written.width() / 2, written.height() / 2);
            EXPECT_TRUE(near(middle, inSrgb, 4)) << id << " " << middle.name().toStdString();
        }
    }
}

TEST(ImageExport, APngPresetKeepsTransparencyOverATransparentBackground) {
    ExportPreset preset = builtIn("jd-main");
    // Both changes are needed: PNG can store alpha, and the transparent background keeps the
    // canvas from filling the clear areas with a colour.
    preset.format = ExportFormat::png;
    preset.background = Qt::transparent;
    const ExportedImage out = exportImage(encoded(transparentWithSquare({400, 400}), "png"), QStringLiteral("a.png"),
                                          preset);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.extension, QStringLiteral("png"));
    const QImage image = decoded(out.bytes);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(400, 400).alpha(), 255);
}

struct NameCase {
    const char* name;
    const char* fileName;
    const char* preset;
    const char* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ExportNames : public ::testing::TestWithParam<NameCase> {};

// builtIn also resolves "original", so the rule that leaves a name alone runs through the same
// path as the converting presets.
TEST_P(ExportNames, TheFileNameTakesThePresetsExtension) {
    const NameCase& c = GetParam();
    EXPECT_EQ(exportFileName(QString::fromUtf8(c.fileName), builtIn(c.preset)), QString::fromUtf8(c.expected));
}

// A known picture extension is replaced regardless of case, so "A.PNG" becomes "A.jpg". An
// unrecognised one is treated as part of the name, hence "photo.gif.jpg". A blank name gets a
// fallback stem so that the file is not called just ".jpg".
INSTANTIATE_TEST_SUITE_P(ImageExport, ExportNames,
                         ::testing::Values(NameCase{"png_to_jpg", "主图.png", "jd-main", "主图.jpg"},
                                           NameCase{"upper_case_extension", "A.PNG", "jd-main", "A.jpg"},
                                           NameCase{"unknown_extension_kept_in_the_stem", "photo.gif", "jd-main",
                                                    "photo.gif.jpg"},
                                           NameCase{"no_extension", "主图", "jd-main", "主图.jpg"},
                                           NameCase{"blank_gets_the_fallback", "  ", "jd-main", "Kestrova商品图.jpg"},
                                           NameCase{"original_unchanged", "主图.webp", "original", "主图.webp"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova
