#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>

namespace kestrova {

struct ExportPreset;

// A picture made ready by a preset, or why it could not be.
struct ExportedImage {
    QByteArray bytes;
    QString extension;  // "jpg", "png" …, without the dot
    QSize size;         // pixels written; invalid for the original file
    int quality = 0;    // the JPEG quality used
    QString errorText;  // in the program's words; nothing is to be written when set
    [[nodiscard]] bool ok() const { return errorText.isEmpty(); }
};

// Turns the service's file `source` (named `sourceName`) into one that meets `preset`: scaled with
// a smoothing filter, padded or cropped to the box, transparency flattened onto the background for
// JPEG, in sRGB, with no metadata; then the highest JPEG quality in the preset's range that fits the
// cap, else smaller steps down to the preset's smallest size. The original preset gives the bytes
// as they are. Pure and thread-safe: runs off the GUI thread.
[[nodiscard]] ExportedImage exportImage(const QByteArray& source, const QString& sourceName, const ExportPreset& preset);

// `fileName` with the extension the preset writes in place of its own ("主图.png" as "主图.jpg");
// unchanged for the original.
[[nodiscard]] QString exportFileName(const QString& fileName, const ExportPreset& preset);

}  // namespace kestrova
