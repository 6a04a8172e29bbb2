/*
 * Makes proposed names acceptable to the system, creates files without overwriting, and replaces a
 * file as a whole. saveNewFile goes through createUniqueFile, which sanitizes the name once and
 * offers numbered variants to createNewFile until one is free or fails for another reason.
 * replaceFile uses the given path unchanged. Failures travel back as values, with a translated
 * text in SaveResult, rather than as exceptions.
 */
#include "core/platform/safe_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kestrova {

namespace {

// Room below the systems' 255 for the "-n" a unique name may add.
constexpr qsizetype kMaxNameLength = 240;
// Longer "extensions" are part of the name (a dot inside a title).
constexpr qsizetype kMaxExtensionLength = 16;
// Unique names tried before giving up on a folder.
constexpr int kMaxNumberedNames = 10'000;

bool forbiddenOnWindows(QChar c) {
    return c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c);
}

// Device names Windows reserves whatever the extension: "con", "con.txt", "COM1 .tar.gz".
bool reservedOnWindows(const QString& name) {
    static const QStringList devices = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                        QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    // The stem ends at the first dot, not the last: "COM1 .tar.gz" gives "COM1 ", which trims to
    // "COM1".
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    if (devices.contains(stem)) return true;
    // Exactly four characters, so "COM10" and "COM" pass as ordinary names.
    if (stem.size() != 4 || !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar digit = stem.at(3);
    // Windows also takes superscript digits as port numbers, so "COM¹" is reserved too.
    return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || QStringView(u"¹²³").contains(digit);
}

// Windows limits names in UTF-16 units, the others in bytes: "图" counts 1 under windows and 3
// under posix.
qsizetype lengthUnder(QStringView text, FileNameRules rules) {
    return rules == FileNameRules::windows ? text.size() : text.toUtf8().size();
}

// The leading part of `text` that fits `budget`, never splitting a character.
QString leadingPart(QStringView text, qsizetype budget, FileNameRules rules) {
    QString kept;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView character = text.mid(i, pair ? 2 : 1);
        // Counted before the character is kept, so the result never exceeds the budget: with 236
        // bytes and three-byte characters, 78 fit (234) and the next would reach 237.
        used += lengthUnder(character, rules);
        if (used > budget) break;
        kept += character;
        i += character.size();
    }
    return kept;
}

QString shortened(const QString& name, FileNameRules rules) {
    if (lengthUnder(name, rules) <= kMaxNameLength) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps ".env" from being all extension. The length includes the dot, so at most 15
    // characters may follow it.
    const bool hasExtension = dot > 0 && name.size() - dot <= kMaxExtensionLength;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    const QStringView stem = QStringView(name).left(hasExtension ? dot : name.size());
    // 300 ASCII letters plus ".png" keep 236 letters and the extension, 240 in all.
    return leadingPart(stem, kMaxNameLength - lengthUnder(extension, rules), rules) + extension;
}

}  // namespace

FileNameRules nativeFileNameRules() {
#ifdef Q_OS_WIN
    return FileNameRules::windows;
#else
    return FileNameRules::posix;
#endif
}

QString sanitizeFileName(const QString& name, FileNameRules rules, const QString& fallback) {
    QString safe = name;
    for (QChar& c : safe) {
        const bool forbidden = rules == FileNameRules::windows ? forbiddenOnWindows(c)
                                                               : c == QLatin1Char('/') || c.unicode() == 0;
        if (forbidden) c = QLatin1Char('_');
    }
    // Shortening comes before the Windows trimming, because a cut may leave a dot or space at the
    // end.
    safe = shortened(safe, rules);
    if (rules == FileNameRules::windows) {
        // Windows drops them silently, so "a." and "a" would be the same file.
        while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))) safe.chop(1);
        // The added "_" can bring a name to 241, still below 255 with a number suffix.
        if (reservedOnWindows(safe)) safe.prepend(QLatin1Char('_'));
    }
    // On Windows "..." has been trimmed to nothing by now. The fallback is returned as given, so
    // it must already be a valid name.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) {
        return fallback.isEmpty() ? QCoreApplication::translate("kestrova::Files", "未命名") : fallback;
    }
    return safe;
}

QString cannotCreateFileText() {
    return QCoreApplication::translate("kestrova::Errors", "无法创建文件，请检查保存位置。");
}

QString writeFileFailedText() {
    return QCoreApplication::translate("kestrova::Errors", "写入文件失败，请检查磁盘空间后重试。");
}

QString numberedFileName(const QString& fileName, int n) {
    if (n <= 0) return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("-%1").arg(n);
    if (dot <= 0) return fileName + suffix;  // no extension, or a leading-dot name like ".env"
    // The number goes before the last dot only: "a.tar.gz" with n = 2 becomes "a.tar-2.gz".
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

QString joinPath(const QString& folder, const QString& fileName) {
    // QDir::filePath returns an absolute fileName without the folder; createUniqueFile passes
    // sanitized names, which hold no separators.
    return QDir::toNativeSeparators(QDir(folder).filePath(fileName));
}

NewFile createNewFile(const QString& path) {
    NewFile created;
    created.path = path;
    created.file = std::make_unique<QFile>(path);
    if (created.file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) return created;
    const QFileInfo there(path);
    // exists() follows links and is false for a dangling one; isSymLink() still reports that name
    // as taken, so the next number gets tried.
    created.failure = there.exists() || there.isSymLink() ? NewFile::Failure::alreadyExists
                                                          : NewFile::Failure::cannotCreate;
    // Dropped so that `file` is set only on success.
    created.file.reset();
    return created;
}

NewFile createUniqueFile(const QString& folder, const QString& fileName) {
    const QString safeName = sanitizeFileName(fileName, nativeFileNameRules());
    // n = 0 tries the plain name first; the last try is "-9999", five characters more.
    for (int n = 0; n < kMaxNumberedNames; ++n) {
        NewFile created = createNewFile(joinPath(folder, numberedFileName(safeName, n)));
        // Also leaves on cannotCreate: in a folder that refuses new files, another number would
        // not help.
        if (created.failure != NewFile::Failure::alreadyExists) return created;
    }
    NewFile none;
    none.path = joinPath(folder, safeName);
    none.failure = NewFile::Failure::cannotCreate;
    return none;
}

SaveResult saveNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    NewFile created = createUniqueFile(folder, fileName);
    if (!created.ok()) return {QString(), cannotCreateFileText()};
    QFile& file = *created.file;
    // flush() hands Qt's buffer to the system here, so a full disk shows up before the save is
    // reported as done.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // Closing can fail as well, so the error is read after it.
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return {QString(), writeFileFailedText()};
    }
    return {created.path, QString()};
}

SaveResult replaceFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and commit() moves it into place, so the returns before
    // that leave the old content alone.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {QString(), cannotCreateFileText()};
    // A short write is no error to QSaveFile, which would then commit the cut-off copy.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return {QString(), writeFileFailedText()};
    }
    if (!file.commit()) return {QString(), writeFileFailedText()};
    return {QDir::toNativeSeparators(path), QString()};
}

}  // namespace kestrova
