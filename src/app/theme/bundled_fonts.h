#pragma once
#include <QString>
#include <QStringList>

namespace kestrova {

// The program's own font for its texts, a subset of the system's Noto Sans CJK SC that holds what
// the program's texts use (made by scripts/make-font.py). Reading the full collections cost
// start-up time and several MiB; a character outside the subset still shows through Qt's fallback.
inline constexpr auto kBundledFontFamily = "Kestrova Sans";

// The resource paths of its faces, regular and bold.
[[nodiscard]] QStringList bundledFontFiles();

// Adds the faces to the application's font database straight from the resource, without a copy,
// once per process. Safe from any thread (the font database locks itself); returns false and logs
// when a face fails.
bool registerBundledFonts();

}  // namespace kestrova
