// Saving generated pictures with a marketplace preset, as a batch save does: one picture after
// another processed on a worker thread while the GUI thread keeps its event loop. Prints the time
// per picture, the peak memory above idle and the GUI thread's longest stall.
//
//   export_bench [pictures=20] [side=2048] [preset=taobao-main]
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <vector>

#include "bench_support.h"
#include "features/export/domain/export_preset.h"
#include "features/export/presentation/export_presets.h"

using namespace kestrova;

namespace {

// A product shot as the service makes them: a soft backdrop, a lit object, a shadow, sensor-like
// grain; PNG, as generated pictures arrive.
QByteArray generatedPicture(int side, int seed) {
    // The picture number is the seed, so the same arguments build the same pictures on every run.
    // The hue steps by 37 degrees per seed and wraps at 360, so seed 10 gives 370 % 360 = 10.
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, 0, side);
    backdrop.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 40, 245));
    backdrop.setColorAt(1, QColor::fromHsv((seed * 37 + 20) % 360, 70, 190));
    painter.fillRect(image.rect(), backdrop);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(QRectF(side * 0.25, side * 0.78, side * 0.5, side * 0.08));
    QLinearGradient body(side * 0.3, 0, side * 0.7, 0);
    body.setColorAt(0, QColor::fromHsv((seed * 53) % 360, 200, 120));
    body.setColorAt(0.4, QColor::fromHsv((seed * 53) % 360, 120, 250));
    body.setColorAt(1, QColor::fromHsv((seed * 53) % 360, 220, 90));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(side * 0.32, side * 0.2, side * 0.36, side * 0.6), side * 0.05, side * 0.05);
    // The painter has to finish before the pixels are edited directly through scanLine below.
    painter.end();
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < side; ++y) {
        // Format_RGB32 keeps one 32-bit value per pixel, which is what lets a row be read and
        // written as QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            // bounded(9u) yields 0 to 8, so the grain runs from -4 to 4. One value is added to all
            // three channels, which shifts the brightness and not each colour separately; the
            // clamp turns 253 + 4 into 255 instead of letting it wrap.
            const int grain = int(random.bounded(9u)) - 4;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

void resetPeakMemory() {
    // On Linux, writing 5 here sets VmHWM back to the current resident size, so a later reading
    // covers only what happened after this call.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application object is built, so it must be set first. A value already
    // in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which max turns into 1. The count is a divisor
    // below and perPicture.back() needs at least one entry, so it must not be zero.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int side = argc > 2 ? std::max(64, std::atoi(argv[2])) : 2048;
    const QString presetId = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("taobao-main");
    ExportPreset preset;
    for (const ExportPreset& candidate : builtInExportPresets()) {
        if (candidate.id == presetId) preset = candidate;
    }
    // An id still empty after the loop means that no candidate matched.
    if (preset.id.isEmpty()) {
        std::fprintf(stderr, "no built-in preset %s\n", qPrintable(presetId));
        return 2;
    }

    std::vector<QByteArray> pictures;
    qint64 sourceBytes = 0;
    for (int i = 0; i < count; ++i) {
        // The pictures are all made and kept before the idle reading, so neither the time to
        // encode them nor their memory counts towards the export.
        pictures.push_back(generatedPicture(side, i + 1));
        sourceBytes += pictures.back().size();
    }
    std::printf("%d generated pictures of %d x %d, %.1f MiB of PNG on average; preset %s (%s)\n", count, side, side,
                double(sourceBytes) / count / 1048576.0, qPrintable(preset.name), qPrintable(preset.summary()));

    // The GUI thread's stalls: the longest gap between ticks of a 1 ms timer.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // restart() returns the milliseconds since the last tick and starts the next gap in one
        // call. A blocked event loop delivers the tick late, and that delay is the stall.
        longestStall = std::max(longestStall, sinceTick.restart());
    });

    bench::spin(50);
    const long idleKiB = bench::statusKiB("VmRSS");
    // Comes after the pictures are made, since the peak reached while drawing them would otherwise
    // hide that of the export.
    resetPeakMemory();
    std::vector<double> perPicture;
    qint64 writtenBytes = 0;
    int quality = 0;
    int refused = 0;
    sinceTick.start();
    ticker.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer one;
        one.start();
        // wait() runs a nested event loop until the export is done, so the ticker keeps firing on
        // this thread. The next picture starts only after this one has finished.
        const ExportedImage ready =
            bench::wait(exportImageInBackground(pictures[size_t(i)], QStringLiteral("主图.png"), preset));
        perPicture.push_back(double(one.nsecsElapsed()) / 1e6);
        // A refused picture still counts in the timings and averages; it also makes the exit code
        // 1.
        if (!ready.ok()) ++refused;
        writtenBytes += ready.bytes.size();
        quality = std::max(quality, ready.quality);
    }
    ticker.stop();
    const long peakKiB = bench::statusKiB("VmHWM");

    // Sorting serves the median and the slowest value: with 20 pictures the median printed is
    // index 10, the eleventh fastest.
    std::sort(perPicture.begin(), perPicture.end());
    const double mean = std::accumulate(perPicture.begin(), perPicture.end(), 0.0) / double(perPicture.size());
    std::printf("per picture: mean %.1f ms, median %.1f ms, slowest %.1f ms   (goal <= 150 ms)\n", mean,
                perPicture[perPicture.size() / 2], perPicture.back());
    std::printf("written: %.0f KiB per picture on average, highest JPEG quality %d, %d refused\n",
                double(writtenBytes) / count / 1024.0, quality, refused);
    std::printf("peak memory above idle: %.1f MiB   (goal <= 64 MiB)\n", double(peakKiB - idleKiB) / 1024.0);
    std::printf("longest GUI thread stall: %lld ms   (goal <= 16 ms)\n", static_cast<long long>(longestStall));
    return refused == 0 ? 0 : 1;
}
