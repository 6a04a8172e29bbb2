#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "core/json/json.h"
#include "data/domain/studio_models.h"

namespace kestrova {

class AppPreferences;

namespace image_limits {
inline constexpr int kMaxTextMaterials = 8;
inline constexpr int kMaxPerType = 12;
inline constexpr int kMaxTotal = 20;
inline constexpr int kMaxSellingPoints = 4;
inline constexpr int kMaxOriginals = 4;
inline constexpr int kMaxCompositionAssets = 3;
inline constexpr int kCoinsPerImage = 9;
inline constexpr int kDefaultSecondsPerImage = 55;
}  // namespace image_limits

// One line of text the engine designs into the picture.
struct TextMaterial {
    QString id;
    QString content;

    // Content trimmed; a missing id becomes legacyMaterialId(content). A present key of another
    // JSON kind raises DecodingError.
    [[nodiscard]] static TextMaterial fromJson(const Json& json);
    // {"id", "content"} in that order.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] TextMaterial copyWith(QString newContent) const { return {id, std::move(newContent)}; }
    friend bool operator==(const TextMaterial&, const TextMaterial&) = default;
};

// "legacy-" + the decimal 64-bit FNV-1a hash of the UTF-8 of the trimmed content: the same on
// every run and platform, so a ticked material stays ticked across restarts.
[[nodiscard]] QString legacyMaterialId(const QString& content);

// ---- option tables ----

// Each option's value is what the service gets and the settings store; its label and description
// are source texts (context kestrova::ProductImageOptions), shown through optionText().
[[nodiscard]] QString optionText(const char* source);

struct ImageOutputOption {
    QString value;
    const char* label;
    const char* description;
    int seconds = image_limits::kDefaultSecondsPerImage;
};
// Display order.
[[nodiscard]] const QList<ImageOutputOption>& imageOutputOptions();
// The default counts, in the key order every count map keeps (not the display order).
[[nodiscard]] const OutputCounts& defaultOutputCounts();
// Seconds per image of a type; 55 for a type we do not know.
[[nodiscard]] int secondsPerImage(const QString& type);

struct PlatformOption {
    QString value;
    const char* label;
    const char* description;
};
[[nodiscard]] const QList<PlatformOption>& platformOptions();

struct AspectRatioOption {
    QString value;
    const char* label;
};
[[nodiscard]] const QList<AspectRatioOption>& aspectRatioOptions();

struct CreativePackageOption {
    QString value;
    const char* label;
    const char* countLabel;
    const char* description;
    OutputCounts countsOnChoice;  // put over the defaults when the package is chosen
};
[[nodiscard]] const QList<CreativePackageOption>& creativePackageOptions();

struct ProductContextOption {
    QString value;
    const char* label;
    bool fromProductRecord = false;  // else read from the product's raw data under `value`
};
[[nodiscard]] const QList<ProductContextOption>& productContextOptions();

// The entry with that value, or null.
[[nodiscard]] const PlatformOption* findPlatformOption(const QString& value);
[[nodiscard]] const CreativePackageOption* findCreativePackageOption(const QString& value);

namespace creative_package {
inline constexpr QLatin1String kCover{"COVER"};
inline constexpr QLatin1String kDetailSet{"DETAIL_SET"};
inline constexpr QLatin1String kTopCarousel{"TOP_CAROUSEL"};
}  // namespace creative_package

// ---- the remembered record ----

// Every choice the workbench remembers for one product.
struct ProductImageSettings {
    QString aspectRatio = QStringLiteral("3:4");
    QString platform = QStringLiteral("taobao");
    QString creativePackage = QStringLiteral("COVER");
    QString textMode = QStringLiteral("NONE");
    QList<TextMaterial> textMaterials;
    QStringList selectedTextMaterialIds;    // insertion order, no duplicates
    QStringList selectedVisualMaterialIds;  // insertion order, no duplicates
    std::optional<QString> brandLogoAssetId;
    QString sceneStyle = QStringLiteral("高级棚拍");
    std::optional<QString> sceneTemplateId;
    bool whiteBackgroundMode = false;
    QStringList productContextFields;  // insertion order, no duplicates
    OutputCounts outputCounts = defaultOutputCounts();
    QString sellingPointMode = QStringLiteral("AI");
    QStringList sellingPoints;
    bool autoCompleteDetails = true;

    // Applies every default, clamp and migration of older stored forms; a present key of the
    // wrong JSON kind raises DecodingError.
    [[nodiscard]] static ProductImageSettings fromJson(const Json& json);
    // Exactly sixteen keys in their fixed order; nulls written as null.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ProductImageSettings&, const ProductImageSettings&) = default;
};

inline constexpr const char* kLastProductPreferenceKey = "kestrova.product_images.last_product";
[[nodiscard]] QString settingsPreferenceKey(const QString& productId);

// The stored record of a product; nothing when there is none or it cannot be read (left as it is).
[[nodiscard]] std::optional<ProductImageSettings> readProductSettings(
    const AppPreferences& preferences, const std::optional<QString>& productId);
// Writes the last-product entry, then the product's settings. A store that cannot keep them is
// not reported: the choices are a convenience, and the next write tries again.
void writeProductSettings(AppPreferences& preferences, const QString& productId,
                          const ProductImageSettings& settings);

// The selling-points text split at line breaks, commas, semicolons (and their full-width forms),
// trimmed, empty pieces dropped, first four.
[[nodiscard]] QStringList sellingPointBriefs(const QString& text);

}  // namespace kestrova
