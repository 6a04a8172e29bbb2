#pragma once
#include <QCoreApplication>
#include <QStringList>

#include <span>

namespace kestrova {

// Texts marked with QT_TRANSLATE_NOOP that are also values the service gets: the values as
// written, sent and stored whatever language is spoken...
[[nodiscard]] inline QStringList sourceTexts(std::span<const char* const> texts) {
    QStringList values;
    for (const char* text : texts) values << QString::fromUtf8(text);
    return values;
}

// ...and, in the same order, their labels in the language spoken, from the context they were
// marked in.
[[nodiscard]] inline QStringList translatedTexts(const char* context, std::span<const char* const> texts) {
    QStringList labels;
    for (const char* text : texts) labels << QCoreApplication::translate(context, text);
    return labels;
}

}  // namespace kestrova
