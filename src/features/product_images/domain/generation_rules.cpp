/*
 * Works out the numbers, texts and lists the product image workbench needs from values its callers
 * pass in, keeping no state between calls. Working counts pass through effectiveOutputCounts
 * before they are totalled, priced or timed, because one package replaces them. Product facts are
 * read by one helper that serves both kinds of source, and result images are merged into a library
 * or sorted into groups. Only adjustOutputCount changes its argument; the other functions return
 * new values.
 */
#include "features/product_images/domain/generation_rules.h"

#include <algorithm>

#include <QCoreApplication>

#include "features/product_images/domain/product_image_settings.h"

namespace kestrova {

namespace {

// The group names are the service's vocabulary (and the key results are ranked by); the program
// shows a label of its own for the ones it knows.
const QString kOtherGroup = QStringLiteral("其他生成图");
const QString kMainGroup = QStringLiteral("主图组");
const QString kDetailGroup = QStringLiteral("详情页视觉组");

// The context must equal the one in the QT_TRANSLATE_NOOP marks below, or the lookup misses and
// the source text is shown. With `n` left at -1 no plural form is chosen and %n is not filled in.
QString ruleText(const char* source, int n = -1) {
    return QCoreApplication::translate("kestrova::GenerationRules", source, nullptr, n);
}

// Whole minutes, rounded up, of seconds × percent / 100; in integers so 0.75 and 1.3 never round
// a hair over a whole minute.
std::int64_t minutesUp(std::int64_t seconds, std::int64_t percent) {
    // The product is in hundredths of a second, so 6000 units make a minute.
    const std::int64_t scaled = seconds * percent;
    // Adding 5999 before the division rounds any remainder up: 100 s at 75 percent gives 7500,
    // then 13499 / 6000 = 2. The clamp keeps the answer between 1 and 99 minutes.
    return std::clamp<std::int64_t>((scaled + 5999) / 6000, 1, 99);
}

// Unknown names all get 9, which puts them after the known groups; the stable sort then leaves
// them in order of appearance.
int groupRank(const QString& name) {
    if (name == kMainGroup) return 0;
    if (name == kDetailGroup) return 1;
    if (name == kOtherGroup) return 2;
    return 9;
}

// The detail sequence wins whenever it is present, even if the creative order is smaller: 5 and 1
// give 5. An asset with neither goes behind everything numbered below 999.
std::int64_t sequenceKey(const StudioAsset& asset) {
    return asset.detail_sequence.value_or(asset.creative_order.value_or(999));
}

bool hasAssetId(const QList<StudioAsset>& assets, const QString& id) {
    return std::any_of(assets.begin(), assets.end(), [&](const StudioAsset& a) { return a.id == id; });
}

// The text a value reads as: a string as it is, null as nothing, anything else as its JSON text.
QString valueText(const Json& value) {
    if (value.is_null()) return QString();
    if (value.is_string()) return qstr(value.get_ref<const std::string&>());
    return QString::fromUtf8(dumpJson(value));
}

// Some facts arrive as lists or numbers but are sent as one line of text. Blank elements are left
// out so a list of blanks reads as no fact at all.
Json contextText(const Json& value) {
    // Null stays null, so a missing fact is not turned into an empty string.
    if (value.is_null()) return value;
    if (!value.is_array()) return sstr(valueText(value));
    QStringList parts;
    for (const Json& element : value) {
        const QString text = valueText(element);
        if (!text.trimmed().isEmpty()) parts.append(text);
    }
    // Trimming only decides whether an element counts; the text is joined as it came. ["cotton", "
    // ", 30] becomes "cotton、30", and a list of blanks becomes "".
    return sstr(parts.join(QStringLiteral("、")));
}

// A missing field becomes null while an empty one stays "". hasProductContextValue treats both as
// no fact.
Json recordValue(const std::optional<QString>& value) {
    return value ? Json(sstr(*value)) : Json(nullptr);
}

Json productContextValue(const StudioProject& product, const ProductContextOption& option) {
    // Options marked fromProductRecord read typed fields of the product; the rest are looked up by
    // name in its raw data.
    if (option.fromProductRecord) {
        if (option.value == QLatin1String("brand")) return recordValue(product.brand);
        if (option.value == QLatin1String("selling_points")) return recordValue(product.selling_points);
        if (option.value == QLatin1String("target_audience")) return recordValue(product.target_audience);
        if (option.value == QLatin1String("usage_scenario")) return recordValue(product.usage_scenario);
        // A record option without a branch above reads as null and is never offered, so a new one
        // needs its own line here.
        return nullptr;
    }
    const auto it = product.raw_data.find(sstr(option.value));
    if (it == product.raw_data.end()) return nullptr;
    // Only these two facts are flattened to text. The others keep the JSON type they arrived with.
    if (option.value == QLatin1String("material_or_ingredient") ||
        option.value == QLatin1String("product_story")) {
        return contextText(*it);
    }
    return *it;
}

}  // namespace

// `working` is left untouched, so the counts set earlier are still there when another package is
// chosen.
OutputCounts effectiveOutputCounts(const QString& creativePackage, const OutputCounts& working) {
    if (creativePackage == creative_package::kDetailSet) return {{QStringLiteral("DETAIL_STORY"), 1}};
    return working;
}

std::int64_t totalOutputCount(const OutputCounts& counts) {
    std::int64_t total = 0;
    for (const auto& entry : counts) total += entry.second;
    return total;
}

// Knows nothing of packages, so the caller decides which total is priced. The total of the
// effective counts prices DETAIL_SET as a single image.
std::int64_t generationCost(std::int64_t total) {
    return total * image_limits::kCoinsPerImage;
}

// The first match wins, the same entry adjustOutputCount changes.
std::int64_t countOf(const OutputCounts& counts, const QString& type) {
    for (const auto& [key, count] : counts) {
        if (key == type) return count;
    }
    return 0;
}

QString estimatedGenerationTimeLabel(const OutputCounts& effective) {
    std::int64_t seconds = 0;
    for (const auto& [type, count] : effective) seconds += count * secondsPerImage(type);
    // No seconds means no images are counted, so the label asks for a choice instead of giving a
    // time.
    if (seconds < 1) return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "待选择图片"));
    // The range runs from 75 to 130 percent of the summed time. 100 s gives 2 and 3 minutes and
    // shows both; 40 s gives 1 and 1 and takes the single form below.
    const std::int64_t low = minutesUp(seconds, 75);
    const std::int64_t high = minutesUp(seconds, 130);
    if (low == high)
        return ruleText(QT_TRANSLATE_N_NOOP("kestrova::GenerationRules", "约 %n 分钟"), int(low));
    return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "约 %1–%2 分钟")).arg(low).arg(high);
}

CountChange adjustOutputCount(OutputCounts& working, const QString& creativePackage, const QString& type,
                              int delta) {
    if (delta == 0) return CountChange::unchanged;
    const std::int64_t current = countOf(working, type);
    // A count never goes below zero by a step of one; lowering an absent type adds no entry.
    if (delta < 0 && current == 0) return CountChange::unchanged;
    // Limits are checked before the step is applied, which is exact only for steps of one.
    // Lowering skips this check, so a count at its limit can always come down.
    if (delta > 0 &&
        (totalOutputCount(effectiveOutputCounts(creativePackage, working)) >= image_limits::kMaxTotal ||
         current >= image_limits::kMaxPerType)) {
        return CountChange::limitReached;
    }
    // An entry lowered to 0 stays in the list, so it keeps its place if it is raised again.
    for (auto& [key, count] : working) {
        if (key == type) {
            count = current + delta;
            return CountChange::changed;
        }
    }
    // Reached only when a type with no entry yet is raised; `current` is 0 here.
    working.append({type, current + delta});
    return CountChange::changed;
}

// The limits are written out in the text, so it has to change together with kMaxTotal and
// kMaxPerType.
QString countLimitMessage() {
    return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "每次最多生成 20 张，每种最多 12 张。"));
}

// The lower bound is applied last: with `high` at 99, 100 gives 99 and -5 gives 0.
std::int64_t clampedProgress(std::int64_t progress, std::int64_t high) {
    return std::max<std::int64_t>(0, std::min(progress, high));
}

// "photo.final.png" gives "photo.final". ".png" stays whole because its dot is at 0, and a name
// without a dot because lastIndexOf returns -1.
QString displayAssetTitle(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QList<StudioAsset> visibleResultAssets(const std::optional<StudioImageProject>& project) {
    if (!project) return {};
    // The two sources are never mixed: one image in the project's own list is enough to leave the
    // job's list out.
    if (!project->result_assets.isEmpty()) return project->result_assets;
    if (project->latest_job) return project->latest_job->result_assets;
    return {};
}

std::optional<StudioImageJob> activeImageJob(const std::optional<StudioImageProject>& project) {
    if (!project || !project->latest_job || !project->latest_job->isRunning()) return std::nullopt;
    return project->latest_job;
}

QList<StudioAsset> visualMaterialLibrary(const QList<StudioAsset>& creativeMaterials,
                                         const QList<StudioAsset>& visibleResults) {
    QList<StudioAsset> library;
    // Materials go in first, so a result with the same id replaces the material and takes over its
    // position.
    for (const QList<StudioAsset>* source : {&creativeMaterials, &visibleResults}) {
        for (const StudioAsset& asset : *source) {
            const auto it = std::find_if(library.begin(), library.end(),
                                         [&](const StudioAsset& kept) { return kept.id == asset.id; });
            if (it == library.end()) {
                library.append(asset);
            } else {
                *it = asset;
            }
        }
    }
    // Names compare by character code, so "img10.png" comes before "img2.png" and capitals before
    // small letters. Equal names keep the merge order.
    std::stable_sort(library.begin(), library.end(),
                     [](const StudioAsset& a, const StudioAsset& b) { return a.file_name < b.file_name; });
    return library;
}

bool hasProductContextValue(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_array()) {
        return std::any_of(value.begin(), value.end(),
                           [](const Json& element) { return !valueText(element).trimmed().isEmpty(); });
    }
    // Numbers and booleans are judged by their JSON text, so 0 and false count as values.
    return !valueText(value).trimmed().isEmpty();
}

QStringList availableProductContextFields(const StudioProject* product) {
    QStringList fields;
    if (!product) return fields;
    // The order comes from the option table and not from the product, so two products with the
    // same facts give the same list.
    for (const ProductContextOption& option : productContextOptions()) {
        if (hasProductContextValue(productContextValue(*product, option))) fields.append(option.value);
    }
    return fields;
}

QStringList sanitizeProductContextFields(const QStringList& fields) {
    QStringList kept;
    for (const QString& field : fields) {
        if (kept.contains(field)) continue;
        const auto& options = productContextOptions();
        if (std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.value == field; })) {
            kept.append(field);
        }
    }
    return kept;
}

QStringList compositionAssetIdsToSend(const QStringList& tickedIds, const QList<StudioAsset>& library,
                                      bool whiteBackgroundMode) {
    QStringList ids;
    if (whiteBackgroundMode) return ids;
    for (const QString& id : tickedIds) {
        // The limit counts ids already accepted, so a ticked id that has left the library uses up
        // no place: with a limit of three, a, gone, b, c, d sends a, b, c.
        if (ids.size() == image_limits::kMaxCompositionAssets) break;
        if (hasAssetId(library, id)) ids.append(id);
    }
    return ids;
}

std::optional<QString> brandLogoToSend(const std::optional<QString>& chosen, const QString& creativePackage,
                                       bool whiteBackgroundMode, const QList<StudioAsset>& brandLogos) {
    if (!chosen || whiteBackgroundMode) return std::nullopt;
    // Other packages only hold the logo back. The caller's choice is not cleared, so it applies
    // again after a switch to one of these.
    const bool logoPackage = creativePackage == creative_package::kCover ||
                             creativePackage == creative_package::kDetailSet ||
                             creativePackage == creative_package::kTopCarousel;
    if (!logoPackage || !hasAssetId(brandLogos, *chosen)) return std::nullopt;
    return chosen;
}

// The names are repeated as literals because the translation tools collect only literal text
// inside the marks, not the constants above.
QString resultGroupLabel(const QString& name) {
    if (name == kMainGroup) return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "主图组"));
    if (name == kDetailGroup) return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "详情页视觉组"));
    if (name == kOtherGroup) return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "其他生成图"));
    return name;
}

QList<ResultGroup> creativeAssetGroups(const QList<StudioAsset>& visibleResults) {
    QList<ResultGroup> groups;
    for (const StudioAsset& asset : visibleResults) {
        QString name = asset.creative_group.value_or(QString()).trimmed();
        // Assets without a group join those the service itself put under this name, so the two
        // never form separate groups.
        if (name.isEmpty()) name = kOtherGroup;
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const ResultGroup& g) { return g.name == name; });
        // The description is chosen once, when the group first appears; any group but the detail
        // one gets the general text.
        if (it == groups.end()) {
            const QString description =
                name == kDetailGroup
                    ? ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules",
                                                 "每张均为独立详情视觉：可按认证、工艺、成分、产地、生产、参"
                                                 "数或食用主题生成，并单独下载。"))
                    : ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules",
                                                 "用于商品列表、主图和卖点展示的视觉素材。"));
            groups.append({name, resultGroupLabel(name), description, {}});
            // Appending can move the list's storage and leave `it` invalid, so it is taken again
            // from the end before use.
            it = groups.end() - 1;
        }
        it->assets.append(asset);
    }
    // Groups first seen as "X", blank, 详情页视觉组, 主图组 come out as 主图组, 详情页视觉组, 其他生成图, "X".
    std::stable_sort(groups.begin(), groups.end(), [](const ResultGroup& a, const ResultGroup& b) {
        return groupRank(a.name) < groupRank(b.name);
    });
    // Stable as well, so assets with equal keys, such as several without any number, stay in the
    // order they arrived.
    for (ResultGroup& group : groups) {
        std::stable_sort(
            group.assets.begin(), group.assets.end(),
            [](const StudioAsset& a, const StudioAsset& b) { return sequenceKey(a) < sequenceKey(b); });
    }
    return groups;
}

QList<ReferenceTile> referenceTiles(const StudioImageProject& project) {
    QList<ReferenceTile> tiles;
    for (qsizetype i = 0; i < project.original_assets.size(); ++i) {
        ReferenceTile tile;
        tile.asset = project.original_assets[i];
        tile.canDelete = true;
        // The first original is the primary one, so it gets no offer to become primary. The others
        // are labelled by index, which makes the second original "角度 1".
        if (i == 0) {
            tile.label = ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "主参考"));
        } else {
            tile.label = ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "角度 %1")).arg(i);
            tile.canSetPrimary = true;
        }
        tiles.append(tile);
    }
    // The cutout keeps canDelete and canSetPrimary at false, so the strip offers neither action
    // for it.
    if (project.cutout_asset) {
        ReferenceTile tile;
        tile.asset = *project.cutout_asset;
        tile.label = ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "去底参考"));
        tile.original = false;
        tiles.append(tile);
    }
    return tiles;
}

QString waitedText(std::int64_t wholeSeconds) {
    // Negative waits, as when two clocks disagree, read as just submitted too.
    if (wholeSeconds <= 0) return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "刚刚提交"));
    return ruleText(QT_TRANSLATE_NOOP("kestrova::GenerationRules", "已等待 %1s")).arg(wholeSeconds);
}

}  // namespace kestrova
