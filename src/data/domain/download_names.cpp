#include "data/domain/download_names.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace kestrova {

namespace {

const QString kDefaultExtension = QStringLiteral("png");
// The name of a picture that came without one, in the language spoken: a person finds it in the
// folder by it. Made of letters and spaces only, so it is a safe name on every system.
QString fallbackStem() { return QCoreApplication::translate("kestrova::Files", "Kestrova商品图"); }
// Numbered names tried before giving up on a folder.
constexpr int kMaxNumberedNames = 10'000;

bool isDownloadExtension(const QString& ext) {
    static const QStringList extensions = {QStringLiteral("png"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("webp")};
    return extensions.contains(ext);
}

bool forbiddenInDownloadName(QChar c) {
    return QStringView(u"\\/:*?\"<>|").contains(c);
}

// The part before `suffix`, ignoring case; all of `name` when it does not end with it.
QString withoutSuffix(const QString& name, const QString& suffix) {
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name.chopped(suffix.size()) : name;
}

// The stem of `name` (which ends with `suffix`) made safe on every system. Windows' rules give the
// device names and control characters; POSIX's byte count keeps long Chinese names creatable there.
QString portableStem(const QString& name, const QString& suffix) {
    const QString fallback = fallbackStem() + suffix;
    const QString safe = sanitizeFileName(sanitizeFileName(name, FileNameRules::windows, fallback),
                                          FileNameRules::posix, fallback);
    QString stem = withoutSuffix(safe, suffix);
    // A title's own trailing dot or space would sit before the extension: "report." is "report.png".
    while (stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1Char(' '))) stem.chop(1);
    // ".png" alone would be a hidden file with no name to find it by.
    return stem.isEmpty() ? fallbackStem() : stem;
}

}  // namespace

QString fileExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) return kDefaultExtension;
    const QString ext = name.mid(dot + 1).toLower();
    return isDownloadExtension(ext) ? ext : kDefaultExtension;
}

QString downloadFileName(const QString& fileName, const QString& ext) {
    const QString suffix = QLatin1Char('.') + ext;
    const QString trimmed = fileName.trimmed();
    if (trimmed.isEmpty()) return fallbackStem() + suffix;
    return trimmed.endsWith(suffix, Qt::CaseInsensitive) ? trimmed : trimmed + suffix;
}

QString uniqueDownloadFileName(const QString& fileName, QSet<QString>& usedNames) {
    // Trimmed first, as downloadFileName trims: "a.jpg " is a JPEG, not "a.jpg.png".
    const QString trimmed = fileName.trimmed();
    const QString ext = fileExtension(trimmed);
    const QString suffix = QLatin1Char('.') + ext;
    QString name = downloadFileName(trimmed, ext);
    for (QChar& c : name) {
        if (forbiddenInDownloadName(c)) c = QLatin1Char('_');
    }
    const QString stem = portableStem(name, suffix);
    QString candidate = stem + suffix;
    for (int n = 2; usedNames.contains(candidate.toLower()); ++n) {
        candidate = stem + QStringLiteral("-%1").arg(n) + suffix;
    }
    usedNames.insert(candidate.toLower());
    return candidate;
}

SaveResult saveDownloadedFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString ext = QLatin1Char('.') + fileExtension(name);
    const QString stem = withoutSuffix(name, ext);
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const QString candidate = n == 1 ? name : stem + QStringLiteral("-%1").arg(n) + ext;
        // Claiming the name is creating the file, so one that appears meanwhile is never overwritten.
        NewFile created = createNewFile(joinPath(folder, candidate));
        if (created.failure == NewFile::Failure::alreadyExists) continue;
        if (!created.ok()) return {QString(), cannotCreateFileText()};
        QFile& file = *created.file;
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            file.remove();  // ours: it did not exist before createNewFile
            return {QString(), writeFileFailedText()};
        }
        return {created.path, QString()};
    }
    return {QString(), cannotCreateFileText()};
}

}  // namespace kestrova
