#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "data/domain/studio_models.h"

namespace kestrova {

// The workbench's rules that need no service and no screen: counts, cost, estimates, what is
// sent, how results are grouped and how the reference strip is labelled.

// {"DETAIL_STORY": 1} under the DETAIL_SET package, else a copy of the working counts.
[[nodiscard]] OutputCounts effectiveOutputCounts(const QString& creativePackage, const OutputCounts& working);
[[nodiscard]] std::int64_t totalOutputCount(const OutputCounts& counts);
[[nodiscard]] std::int64_t generationCost(std::int64_t total);  // 9 points per image
// The count of one type; 0 when absent.
[[nodiscard]] std::int64_t countOf(const OutputCounts& counts, const QString& type);

// "待选择图片", "约 N 分钟" or "约 L–H 分钟" (EN DASH) from the effective counts, in the language spoken.
[[nodiscard]] QString estimatedGenerationTimeLabel(const OutputCounts& effective);

enum class CountChange { unchanged, changed, limitReached };
// One step of +1 or -1 on a working count; the limits are checked against the effective total.
// A type not yet in the map is appended.
[[nodiscard]] CountChange adjustOutputCount(OutputCounts& working, const QString& creativePackage,
                                            const QString& type, int delta);
[[nodiscard]] QString countLimitMessage();  // "每次最多生成 20 张，每种最多 12 张。"

// Progress as the button and cards show it.
[[nodiscard]] std::int64_t clampedProgress(std::int64_t progress, std::int64_t high);

// The file name without its last extension, unless the only dot is the first character.
[[nodiscard]] QString displayAssetTitle(const QString& fileName);

// The project's result images, else its latest job's, else none.
[[nodiscard]] QList<StudioAsset> visibleResultAssets(const std::optional<StudioImageProject>& project);
// The latest job while it is PENDING or PROCESSING.
[[nodiscard]] std::optional<StudioImageJob> activeImageJob(const std::optional<StudioImageProject>& project);

// Image materials and visible results merged by id (a later one replaces an earlier in place),
// then sorted by file name in plain character order.
[[nodiscard]] QList<StudioAsset> visualMaterialLibrary(const QList<StudioAsset>& creativeMaterials,
                                                       const QList<StudioAsset>& visibleResults);

// Product facts the product can offer, in table order; none without a product.
[[nodiscard]] QStringList availableProductContextFields(const StudioProject* product);
// A list holds a value when any element's text, trimmed, is non-empty; anything else when its
// text, trimmed, is non-empty. Null holds nothing.
[[nodiscard]] bool hasProductContextValue(const Json& value);
// Keeps, in their order, only the known context field values (duplicates dropped).
[[nodiscard]] QStringList sanitizeProductContextFields(const QStringList& fields);

// What one generation sends beside the counts.
// Ticked ids (tick order) that are in the library, first three; none in white-background mode.
[[nodiscard]] QStringList compositionAssetIdsToSend(const QStringList& tickedIds, const QList<StudioAsset>& library,
                                                    bool whiteBackgroundMode);
// The chosen logo when white-background mode is off, the package is one of the three and the
// id is still one of the product's logos.
[[nodiscard]] std::optional<QString> brandLogoToSend(const std::optional<QString>& chosen, const QString& creativePackage,
                                                     bool whiteBackgroundMode, const QList<StudioAsset>& brandLogos);

// A group's name in the language spoken: a label for the names the program knows, else as sent.
[[nodiscard]] QString resultGroupLabel(const QString& name);

struct ResultGroup {
    QString name;   // as the service sent it; the key
    QString label;  // as shown
    QString description;
    QList<StudioAsset> assets;
};
// By creative group (trimmed; none → "其他生成图"), ranked 主图组, 详情页视觉组, 其他生成图, then
// others in order of appearance; within a group by detail sequence, else creative order, else 999.
[[nodiscard]] QList<ResultGroup> creativeAssetGroups(const QList<StudioAsset>& visibleResults);

struct ReferenceTile {
    StudioAsset asset;
    QString label;        // "主参考", "角度 n", "去底参考"
    bool original = true; // false for the cutout
    bool canSetPrimary = false;
    bool canDelete = false;
};
// One tile per original in the project's order, then the cutout when there is one.
[[nodiscard]] QList<ReferenceTile> referenceTiles(const StudioImageProject& project);

// "已等待 Ns", or "刚刚提交" while under one second.
[[nodiscard]] QString waitedText(std::int64_t wholeSeconds);

}  // namespace kestrova
