#include "app/theme/bundled_fonts.h"

#include <QFontDatabase>
#include <QResource>

#include "core/logging/app_logger.h"

namespace kestrova {

QStringList programFontFamilies() {
    return {QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"), QString::fromLatin1(kBundledFontFamily),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")};
}

QStringList installedFamilies(const QStringList& wanted, const QStringList& installed) {
    static const QStringList generic = {QStringLiteral("sans-serif"), QStringLiteral("serif"), QStringLiteral("monospace")};
    // A family that several foundries make is listed as "Family [Foundry]".
    QStringList names;
    names.reserve(installed.size());
    for (const QString& name : installed) {
        const auto bracket = name.indexOf(QLatin1String(" ["));
        names << (bracket < 0 ? name : name.left(bracket));
    }
    QStringList kept;
    for (const QString& family : wanted) {
        if (names.contains(family, Qt::CaseInsensitive) || generic.contains(family, Qt::CaseInsensitive)) {
            kept << family;
        }
    }
    return kept.isEmpty() ? wanted : kept;
}

QStringList bundledFontFiles() {
    return {QStringLiteral(":/assets/fonts/KestrovaSans-Regular.otf"), QStringLiteral(":/assets/fonts/KestrovaSans-Bold.otf")};
}

bool registerBundledFonts() {
    // Once per process: the font database lives as long as the application object, and a program
    // started again in the same process (the tests do) would add the faces twice.
    static const bool registered = [] {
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
    }();
    return registered;
}

}  // namespace kestrova
