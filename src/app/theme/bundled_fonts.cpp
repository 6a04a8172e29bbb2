#include "app/theme/bundled_fonts.h"

#include <QFontDatabase>
#include <QResource>

#include "core/logging/app_logger.h"

namespace kestrova {

QStringList bundledFontFiles() {
    return {QStringLiteral(":/assets/fonts/KestrovaSans-Regular.otf"), QStringLiteral(":/assets/fonts/KestrovaSans-Bold.otf")};
}

bool registerBundledFonts() {
    bool all = true;
    for (const QString& path : bundledFontFiles()) {
        const QResource resource(path);
        // Stored uncompressed, the face is read in place from the program's mapped file: only
        // the pages a text needs become resident.
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
            QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size()))) < 0) {
            AppLogger::instance().error(QStringLiteral("The program's font could not be loaded from ") + path +
                                        QStringLiteral("; texts use the system's font."));
            all = false;
        }
    }
    return all;
}

}  // namespace kestrova
