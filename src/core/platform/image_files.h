#pragma once
#include <QString>

#include <optional>

namespace kestrova {

// Why a local file cannot be sent as a picture (unreadable, empty, or not PNG, JPEG or WebP by
// its content), in the program's words; nothing when it can. Reads only the first bytes.
[[nodiscard]] std::optional<QString> imageFileProblem(const QString& path);

}  // namespace kestrova
