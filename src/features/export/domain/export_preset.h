#pragma once
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace kestrova {

// What a saved picture is written as. `original` is the file exactly as the service made it.
enum class ExportFormat { original, jpeg, png };
// How the target size is given: a box (width × height), a width with the height following the
// picture, or the longest side.
enum class ExportSizing { box, width, longestSide };
// How a picture meets a box of another shape: whole on a padded canvas, or cropped to fill it.
enum class ExportFit { pad, crop };

// The rules a marketplace sets for uploaded pictures, as one named choice at save time.
struct ExportPreset {
    QString id;  // what a built-in preset is known by; its name is only shown
    // A built-in preset's name is its source text, shown translated (displayName()); the user's
    // own stays as typed.
    QString name;
    QString platform;  // a marketplace ("taobao", "jd" …); empty for any
    ExportFormat format = ExportFormat::original;
    ExportSizing sizing = ExportSizing::box;
    int width = 0;   // box width, the width, or the longest side
    int height = 0;  // box height; unused otherwise
    ExportFit fit = ExportFit::pad;
    QColor background = QColor(255, 255, 255);  // padding, and what transparency is flattened onto
    int minQuality = 60;
    int maxQuality = 92;
    qint64 maxBytes = 0;
    // The smallest the defining side (the box's shorter side, the width, the longest side) may
    // be scaled down to so that the file fits its cap.
    int minSide = 0;
    bool builtIn = false;

    [[nodiscard]] bool isOriginal() const { return format == ExportFormat::original; }
    // "jpg" or "png"; empty for the original, which keeps the picture's own.
    [[nodiscard]] QString extension() const;
    // The side that `minSide` is measured against.
    [[nodiscard]] int definingSide() const;
    // The size a picture of `source` pixels is written at before any scaling down.
    [[nodiscard]] QSize targetSize(QSize source) const;
    // The name shown, in the language spoken.
    [[nodiscard]] QString displayName() const;
    // Whether `other` reads as this preset's name, any case; a built-in one's in either language.
    [[nodiscard]] bool namedLike(const QString& other) const;
    // "800 × 800 · JPEG · ≤ 3 MB"; "原始文件" for the original; in the language spoken.
    [[nodiscard]] QString summary() const;
    // The summary in the source language, as the saved-files record keeps it.
    [[nodiscard]] QString recordedSummary() const;
    // "800 × 800", "宽 790", "最长边 2000".
    [[nodiscard]] QString sizeText() const;
    bool operator==(const ExportPreset&) const = default;
};

inline const QString kOriginalPresetId = QStringLiteral("original");

// "原图" first, then the marketplaces' presets; the values the user can see and copy.
[[nodiscard]] const QList<ExportPreset>& builtInExportPresets();
[[nodiscard]] const ExportPreset& originalExportPreset();

// Marketplaces a preset can be for: value and label in the language spoken, "通用" (empty value) first.
[[nodiscard]] QList<std::pair<QString, QString>> exportPlatforms();
[[nodiscard]] QString exportPlatformLabel(const QString& platform);

// A saved-files record's preset as shown: the recorded name of a built-in preset (its source
// text) translated, a user preset's as it was; a recorded summary with its size in the language
// spoken.
[[nodiscard]] QString savedPresetName(const QString& presetId, const QString& recordedName);
[[nodiscard]] QString savedPresetSummary(const QString& recorded);

// What is wrong with a preset the user made, in the program's words; empty when it is sound.
[[nodiscard]] QString validateExportPreset(const ExportPreset& preset);

// "3 MB", "1.5 MB", "500 KB" (1 MB = 1024 KB).
[[nodiscard]] QString formatByteSize(qint64 bytes);

// Sizes a user preset may take.
namespace export_limits {
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8000;
constexpr qint64 kMinBytes = 50 * 1024;
constexpr qint64 kMaxBytes = 100LL * 1024 * 1024;
constexpr int kMaxNameLength = 40;
}  // namespace export_limits

// The user's presets as stored with the preferences, and back. A stored list that cannot be read
// whole gives nothing; a preset in it that is not sound is left out.
[[nodiscard]] QString exportPresetsToJson(const QList<ExportPreset>& presets);
[[nodiscard]] std::optional<QList<ExportPreset>> exportPresetsFromJson(const QString& text);

}  // namespace kestrova
