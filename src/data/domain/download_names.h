#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>

#include "core/platform/safe_files.h"

namespace kestrova {

// Names under which generated pictures are saved. They are the same on every system, since
// pictures move between machines: a name made here must be creatable on Windows as elsewhere.

// The lower-case extension after the last dot when it is one we save ("png", "jpg", "jpeg",
// "webp"); "png" for any other, for none, and for a dot that is the first or last character.
[[nodiscard]] QString fileExtension(const QString& name);

// `fileName` trimmed, with "." + `ext` appended unless it already ends with it (any case);
// "Kestrova商品图." + `ext` when blank.
[[nodiscard]] QString downloadFileName(const QString& fileName, const QString& ext);

// The name to save `fileName` under: forbidden characters made "_", device names and trailing dots
// and spaces of the stem made harmless, the extension in lower case, short enough for every system,
// and "-2", "-3" … before the extension when `usedNames` already holds it (any case). The chosen
// name is added to `usedNames` in lower case.
[[nodiscard]] QString uniqueDownloadFileName(const QString& fileName, QSet<QString>& usedNames);

// Writes `bytes` to `folder`/`name`, or to "stem-2.ext", "stem-3.ext" … when taken; an existing
// file is never opened. `name` is one uniqueDownloadFileName made: it is not sanitized again.
// A failed write leaves no file behind.
[[nodiscard]] SaveResult saveDownloadedFile(const QString& folder, const QString& name,
                                            const QByteArray& bytes);

}  // namespace kestrova
