#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace kestrova {

// Which system's file-name rules a name must follow.
enum class FileNameRules { windows, posix };

// The rules of the system the program runs on.
[[nodiscard]] FileNameRules nativeFileNameRules();

// `name` made creatable under `rules`. Windows: `<>:"/\|?*` and control characters become "_",
// trailing dots and spaces go, device names (CON, NUL, COM1, "con.txt" …) get a "_" in front.
// Elsewhere: "/" and NUL become "_". Both: at most 240 characters (Windows) or UTF-8 bytes,
// keeping the extension, so a "-n" suffix still fits; "", "." and ".." become `fallback`, or
// "未命名" in the language spoken when none is given.
[[nodiscard]] QString sanitizeFileName(const QString& name, FileNameRules rules, const QString& fallback = {});

// "name.png" with n = 1 is "name-1.png"; n = 0 is the name itself.
[[nodiscard]] QString numberedFileName(const QString& fileName, int n);

// `folder` and `fileName` joined, with the platform's separators.
[[nodiscard]] QString joinPath(const QString& folder, const QString& fileName);

// A file this program has just created, open for writing; nothing was there before.
struct NewFile {
    enum class Failure { none, alreadyExists, cannotCreate };
    std::unique_ptr<QFile> file;
    QString path;
    Failure failure = Failure::none;
    [[nodiscard]] bool ok() const { return failure == Failure::none; }
};

// Creates `path` only when nothing is there: an existing file is never opened, even one that
// appeared a moment ago.
[[nodiscard]] NewFile createNewFile(const QString& path);

// Creates `fileName` (sanitized for this system) in `folder`, or "name-1.ext", "name-2.ext" …
// when taken. Claiming the name and creating the file are one step.
[[nodiscard]] NewFile createUniqueFile(const QString& folder, const QString& fileName);

// Where a save ended up, or why it failed (a text for people).
struct SaveResult {
    QString path;
    QString errorText;
    [[nodiscard]] bool ok() const { return errorText.isEmpty(); }
};

// Writes `bytes` to a new, uniquely named file in `folder`; a failed write leaves no file behind.
[[nodiscard]] SaveResult saveNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

// Writes `bytes` over the file the user chose in a save dialog; until the new content is complete
// the old one stays whole.
[[nodiscard]] SaveResult replaceFile(const QString& path, const QByteArray& bytes);

// The failures of a save, for people, in the language spoken.
[[nodiscard]] QString cannotCreateFileText();
[[nodiscard]] QString writeFileFailedText();

}  // namespace kestrova
