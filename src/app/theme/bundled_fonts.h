#pragma once
#include <QString>
#include <QStringList>

namespace kestrova {

// The program's own font for its texts, a subset of the system's Noto Sans CJK SC that holds what
// the program's texts use (made by scripts/make-font.py). Reading the full collections cost
// start-up time and several MiB; a character outside the subset still shows through Qt's fallback.
inline constexpr auto kBundledFontFamily = "Kestrova Sans";

// The families the program's texts ask for, in order: a desktop's own Chinese font comes first,
// elsewhere the program's, then the system's.
[[nodiscard]] QStringList programFontFamilies();

// Of `wanted`, in its order, the families `installed` names (in any case) and the generic ones
// fontconfig resolves itself; all of `wanted` if neither is among them. A family the machine does
// not have draws nothing, yet each text of each size asked for it, and its fallbacks, again.
[[nodiscard]] QStringList installedFamilies(const QStringList& wanted, const QStringList& installed);

// The resource paths of its faces, regular and bold.
[[nodiscard]] QStringList bundledFontFiles();

// Adds the faces to the application's font database straight from the resource, without a copy,
// once per process. Safe from any thread (the font database locks itself); returns false and logs
// when a face fails.
bool registerBundledFonts();

}  // namespace kestrova
