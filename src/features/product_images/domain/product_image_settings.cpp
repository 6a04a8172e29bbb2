/*
 * Holds the option tables offered for product pictures and turns the choices remembered for one
 * product into JSON and back. Reading goes from the preference store through parseOutsideJson into
 * ProductImageSettings::fromJson, which relies on the small readers in the unnamed namespace;
 * writing goes through toJson and dumpJson under a key built from the product id. The readers mend
 * what they can, such as counts out of range, older text forms and repeated ids, while a raised
 * error turns the whole record into none in readProductSettings. The tables are function-local
 * statics, so references and pointers into them outlive the call, and their labels are source
 * texts that still need optionText.
 */
#include "features/product_images/domain/product_image_settings.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "core/storage/app_preferences.h"

namespace kestrova {

namespace {

// A missing key and a blank text both come back empty, so callers need only one isEmpty() test.
QString trimmedText(const Json& object, const char* key) {
    return optText(object, key).value_or(QString()).trimmed();
}

// The string entries of a list; other entries are left out rather than failing the whole record.
QStringList stringEntries(const Json& object, const char* key) {
    QStringList entries;
    const Json* array = optArray(object, key);
    // A missing list reads as an empty one, which is how records written before a key existed get
    // through.
    if (!array) return entries;
    for (const Json& element : *array) {
        if (element.is_string()) entries.append(qstr(element.get_ref<const std::string&>()));
    }
    return entries;
}

// Keeps the first of each repeated value and the order of the rest: b, a, b becomes b, a. Each
// value is searched for in the result so far, which suits the short lists kept here.
QStringList withoutDuplicates(const QStringList& values) {
    QStringList unique;
    for (const QString& value : values) {
        if (!unique.contains(value)) unique.append(value);
    }
    return unique;
}

// Starting from Json::array() makes an empty list come out as []; a default-made Json would stay
// null when nothing is pushed.
Json stringArray(const QStringList& values) {
    Json array = Json::array();
    for (const QString& value : values) array.push_back(sstr(value));
    return array;
}

// Nothing is written as an explicit null, so the key is present in the record either way.
Json optionalString(const std::optional<QString>& value) {
    return value ? Json(sstr(*value)) : Json(nullptr);
}

// A stored count as a whole number in 0..12; nothing when it is not a number at all.
std::optional<std::int64_t> storedCount(const Json& value) {
    // Unsigned has to be tested first, because is_number_integer() is also true for unsigned
    // numbers. Read as signed, 18446744073709551615 would become -1 and clamp to 0; here it gives
    // 12.
    if (value.is_number_unsigned()) {
        return std::min<std::uint64_t>(value.get<std::uint64_t>(), image_limits::kMaxPerType);
    }
    if (value.is_number_integer()) {
        return std::clamp<std::int64_t>(value.get<std::int64_t>(), 0, image_limits::kMaxPerType);
    }
    if (value.is_number_float()) {
        // Clamped as a double first so a huge value cannot overflow the conversion.
        const double whole =
            std::clamp(std::trunc(value.get<double>()), 0.0, double(image_limits::kMaxPerType));
        // The fraction is cut, not rounded: 3.9 gives 3, -0.5 gives 0 and 1e300 gives 12.
        return std::int64_t(whole);
    }
    return std::nullopt;
}

OutputCounts readOutputCounts(const Json& json) {
    // The defaults serve as the list of known types: only their keys are looked up, so an unknown
    // stored type is dropped and the key order stays that of the defaults.
    OutputCounts counts = defaultOutputCounts();
    const auto stored = json.find("output_counts");
    // A missing or non-object entry gives the defaults without raising. The find() above needs
    // json to be an object, which fromJson checks before calling.
    if (stored == json.end() || !stored->is_object()) return counts;
    for (auto& [type, count] : counts) {
        const auto it = stored->find(sstr(type));
        if (it == stored->end()) continue;
        // An entry that is no number, such as null or the text "3", leaves the default of that
        // type in place: 1 for MAIN_VISUAL, 0 for the others.
        if (const auto value = storedCount(*it)) count = *value;
    }
    std::int64_t total = 0;
    for (const auto& entry : counts) total += entry.second;
    // Each count may be in range while the sum is not: two types at 12 make 24, above 20, and the
    // whole map goes back to the defaults instead of being scaled down. A map of zeros does the
    // same, so the result asks for at least one picture.
    if (total < 1 || total > image_limits::kMaxTotal) return defaultOutputCounts();
    return counts;
}

QList<TextMaterial> readTextMaterials(const Json& json) {
    QList<TextMaterial> materials;
    if (const Json* array = optArray(json, "text_materials")) {
        for (const Json& element : *array) {
            // fromJson would raise on an entry that is no object, so such entries are skipped
            // first. A wrong kind inside an object, such as a number as content, still raises and
            // fails the record.
            if (!element.is_object()) continue;
            TextMaterial material = TextMaterial::fromJson(element);
            // A missing id has been filled from the content by now, so an empty id here means one
            // that was stored blank.
            if (material.id.isEmpty() || material.content.isEmpty()) continue;
            materials.append(std::move(material));
            // Only kept materials count towards the eight, so dropped entries use up no place.
            // Entries after the eighth are not looked at.
            if (materials.size() == image_limits::kMaxTextMaterials) break;
        }
    }
    // The older forms are checked even when unused, so a record of the wrong shape always fails.
    const QStringList imageTexts = stringEntries(json, "image_texts");
    const QString textContent = trimmedText(json, "text_content");
    // The current form wins outright: the older keys are used only when text_materials gave
    // nothing usable, and the two are not merged.
    if (!materials.isEmpty()) return materials;

    int number = 0;
    for (const QString& text : imageTexts) {
        const QString content = text.trimmed();
        if (content.isEmpty()) continue;
        ++number;
        // Numbers go to kept texts only: a list of blank, A, B gives legacy-text-1 for A and
        // legacy-text-2 for B. The same stored list therefore gives the same ids on each read, and
        // ticks on them still match.
        materials.append({QStringLiteral("legacy-text-%1").arg(number), content});
        if (number == image_limits::kMaxTextMaterials) break;
    }
    // The single text is the last resort. It can share the id legacy-text-1 because it is added
    // only to an empty list.
    if (materials.isEmpty() && !textContent.isEmpty()) {
        materials.append({QStringLiteral("legacy-text-1"), textContent});
    }
    return materials;
}

QStringList readSelectedTextMaterialIds(const Json& json, const QList<TextMaterial>& materials) {
    QStringList ids = withoutDuplicates(stringEntries(json, "selected_text_material_ids"));
    // Older records ticked materials by their text.
    const QStringList tickedContents = stringEntries(json, "selected_text_materials");
    // Stored ids are returned as they are, without a check against the materials, so an id may
    // name a material that is no longer in the list.
    if (!ids.isEmpty()) return ids;
    // Going through the materials gives the ids in material order, not in the order of the ticks.
    // Two materials with the same text are both ticked, and the second test keeps an id they share
    // from being added twice.
    for (const TextMaterial& material : materials) {
        if (tickedContents.contains(material.content) && !ids.contains(material.id)) ids.append(material.id);
    }
    return ids;
}

}  // namespace

// ---- text material ----

QString legacyMaterialId(const QString& content) {
    // The starting value and the multiplier below are the standard 64-bit FNV-1a constants.
    // Changing either, or the order of xor and multiply, would give other ids and untick materials
    // in records already stored.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : content.trimmed().toUtf8()) {
        // The cast matters where char is signed: a UTF-8 byte above 127 would otherwise be
        // sign-extended and flip the upper 56 bits of the hash.
        hash ^= std::uint8_t(byte);
        // Unsigned multiplication wraps modulo 2^64, which is what the hash expects.
        hash *= 1099511628211ULL;
    }
    return QStringLiteral("legacy-") + QString::number(hash);
}

TextMaterial TextMaterial::fromJson(const Json& json) {
    // Raises for anything but an object; the named lookups below depend on it.
    requireObject(json, "text_material");
    TextMaterial material;
    // Content comes first because the id may be made from it.
    material.content = trimmedText(json, "content");
    const std::optional<QString> id = optText(json, "id");
    // The hash stands in only for a missing id; an id stored blank stays blank. Empty content
    // still gets an id, legacy-14695981039346656037, the hash of no bytes, so a caller has to test
    // the content as well.
    material.id = (id ? *id : legacyMaterialId(material.content)).trimmed();
    return material;
}

Json TextMaterial::toJson() const {
    Json json = Json::object();
    json["id"] = sstr(id);
    json["content"] = sstr(content);
    return json;
}

// ---- option tables ----

QString optionText(const char* source) {
    // The context has to be the same text as in the QT_TRANSLATE_NOOP marks below, which only mark
    // strings for extraction and translate nothing. Without a matching translation the source text
    // itself comes back.
    return QCoreApplication::translate("kestrova::ProductImageOptions", source);
}

// Built once, on the first call. A type added here also needs a key in defaultOutputCounts(), or
// readOutputCounts would drop its stored count.
const QList<ImageOutputOption>& imageOutputOptions() {
    static const QList<ImageOutputOption> options{
        {QStringLiteral("MAIN_VISUAL"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "主视觉图"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "商品主卖点的高质感电商视觉，自动补全合理场景"),
         55},
        {QStringLiteral("WHITE_BACKGROUND"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "白底图"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "白底主图，多角度呈现商品细节"), 35},
        {QStringLiteral("LIFESTYLE_SCENE"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "场景图"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "展示商品的生活使用场景和人物搭配"), 60},
        {QStringLiteral("SELLING_POINT"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "卖点图"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "用算法生成标题与商品视觉突出核心卖点与细节"),
         70},
        {QStringLiteral("DETAIL_TEXTURE"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "质感细节"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "突出材质、纹理、工艺、食物层次等局部细节"), 45},
        {QStringLiteral("DETAIL_USAGE"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "真实使用"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "生成符合真实世界逻辑的使用动作或使用状态"), 60},
        {QStringLiteral("DETAIL_STORY"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "详情叙事"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "生成可用于详情页编排的场景化视觉模块"), 70},
        {QStringLiteral("SMART_MATCH"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "智能匹配"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "根据商品自动匹配适合的图片种类"), 60},
    };
    return options;
}

// This is also the fallback that readOutputCounts returns without checking, so its own total, now
// 1, has to stay between 1 and 20.
const OutputCounts& defaultOutputCounts() {
    static const OutputCounts counts{
        {QStringLiteral("MAIN_VISUAL"), 1},    {QStringLiteral("LIFESTYLE_SCENE"), 0},
        {QStringLiteral("SELLING_POINT"), 0},  {QStringLiteral("WHITE_BACKGROUND"), 0},
        {QStringLiteral("DETAIL_TEXTURE"), 0}, {QStringLiteral("DETAIL_USAGE"), 0},
        {QStringLiteral("DETAIL_STORY"), 0},   {QStringLiteral("SMART_MATCH"), 0},
    };
    return counts;
}

// Looks the type up in the display table, so WHITE_BACKGROUND gives 35 and SELLING_POINT gives 70.
// The match is exact, letter case included.
int secondsPerImage(const QString& type) {
    for (const ImageOutputOption& option : imageOutputOptions()) {
        if (option.value == type) return option.seconds;
    }
    return image_limits::kDefaultSecondsPerImage;
}

// The values are stored in settings records, so renaming one leaves older records with a value
// that findPlatformOption answers with null. Two labels are plain literals without a translation
// mark and come back from optionText unchanged unless a translation happens to exist.
const QList<PlatformOption>& platformOptions() {
    static const QList<PlatformOption> options{
        {QStringLiteral("taobao"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "淘宝"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "高识别度商品主视觉与连贯详情表达")},
        {QStringLiteral("tmall"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "天猫"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "高级品牌摄影与精致留白")},
        {QStringLiteral("jd"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "京东"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "真实可信、细节清楚的专业商品摄影")},
        {QStringLiteral("pinduoduo"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "拼多多"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "明快直接、商品和使用利益清晰")},
        {QStringLiteral("douyin"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "抖音"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "强第一眼吸引力的内容化商品视觉")},
        {QStringLiteral("xiaohongshu"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "小红书"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "自然生活方式与真实分享感")},
        {QStringLiteral("dewu"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "得物"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "潮流编辑感与材质细节表现")},
        {QStringLiteral("amazon"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "亚马逊"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "干净专业的商品展示与场景补充")},
        {QStringLiteral("tiktok"), "TikTok",
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "竖屏优先、真实使用的强镜头感")},
        {QStringLiteral("facebook"), "Facebook",
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "真实生活场景的社交广告视觉")},
    };
    return options;
}

// The values are what a record stores; the labels can change freely. A fresh ProductImageSettings
// starts with 3:4, the second row, so the first row is not the default.
const QList<AspectRatioOption>& aspectRatioOptions() {
    static const QList<AspectRatioOption> options{
        {QStringLiteral("1:1"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "方图")},
        {QStringLiteral("3:4"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "商品卡")},
        {QStringLiteral("4:5"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "信息流")},
        {QStringLiteral("9:16"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "竖版视频")},
        {QStringLiteral("16:9"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "横版横幅")},
    };
    return options;
}

// The count label is text of its own and is not worked out from the counts, so a change to one
// needs a change to the other. TOP_CAROUSEL, for example, lists three types at 1 each, which
// agrees with its label of 3.
const QList<CreativePackageOption>& creativePackageOptions() {
    static const QList<CreativePackageOption> options{
        {QStringLiteral("COVER"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "封面图"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "1 张"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "用于商品列表和首屏的核心主视觉"),
         {{QStringLiteral("MAIN_VISUAL"), 1}}},
        {QStringLiteral("DETAIL_SET"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "详情单图"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "1 张"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions",
                           "按一个详情主题生成一张高冲击、高质感的独立详情视觉"),
         {{QStringLiteral("DETAIL_STORY"), 1}}},
        {QStringLiteral("TOP_CAROUSEL"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "顶部轮播图"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "3 张"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions",
                           "商品/包装展示、高冲击核心视觉、丰富情境视觉各 1 张"),
         {{QStringLiteral("WHITE_BACKGROUND"), 1},
          {QStringLiteral("MAIN_VISUAL"), 1},
          {QStringLiteral("LIFESTYLE_SCENE"), 1}}},
    };
    return options;
}

// For entries marked false the value doubles as the key in the product's raw data, so it cannot be
// renamed as if it were only an identifier. The values are also what productContextFields stores.
const QList<ProductContextOption>& productContextOptions() {
    static const QList<ProductContextOption> options{
        {QStringLiteral("brand"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "品牌信息"), true},
        {QStringLiteral("selling_points"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "已确认卖点"),
         true},
        {QStringLiteral("material_or_ingredient"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "材质/核心成分"), false},
        {QStringLiteral("target_audience"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "目标人群"),
         true},
        {QStringLiteral("usage_scenario"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "使用场景"),
         true},
        {QStringLiteral("product_story"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "商品故事/补充说明"), false},
        {QStringLiteral("origin_traceability"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "产地/溯源信息"), false},
        {QStringLiteral("production_process"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "工艺/生产流程"), false},
        {QStringLiteral("packaging_contents"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "包装/到手信息"), false},
        {QStringLiteral("brand_logo"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "Logo 展示要求"),
         false},
        {QStringLiteral("standard_colors"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "品牌标准色"),
         false},
        {QStringLiteral("visual_tones"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "品牌视觉调性"),
         false},
        {QStringLiteral("certificates"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "证书信息"),
         false},
        {QStringLiteral("test_reports"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "检测信息"),
         false},
        {QStringLiteral("awards"), QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "奖项信息"), false},
        {QStringLiteral("authorization_marks"),
         QT_TRANSLATE_NOOP("kestrova::ProductImageOptions", "授权标志"), false},
    };
    return options;
}

const PlatformOption* findPlatformOption(const QString& value) {
    const auto& options = platformOptions();
    const auto it =
        std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.value == value; });
    // The pointer leads into the static table: it stays valid after the return, and the caller
    // must not delete it.
    return it == options.end() ? nullptr : &*it;
}

const CreativePackageOption* findCreativePackageOption(const QString& value) {
    const auto& options = creativePackageOptions();
    const auto it =
        std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.value == value; });
    // The match is exact: COVER is found, cover gives null. The result is owned by the static
    // table here too.
    return it == options.end() ? nullptr : &*it;
}

// ---- the remembered record ----

ProductImageSettings ProductImageSettings::fromJson(const Json& json) {
    // The readers below look keys up by name and need an object, so anything else raises at once.
    requireObject(json, "product_image_settings");
    ProductImageSettings settings;
    settings.outputCounts = readOutputCounts(json);
    settings.textMaterials = readTextMaterials(json);
    // Has to follow the line above: older records tick materials by text, and those ticks become
    // ids through the materials just read.
    settings.selectedTextMaterialIds = readSelectedTextMaterialIds(json, settings.textMaterials);
    // Each fallback is the member's own initial value, so the text defaults stand only in the
    // struct. Stored texts are not compared with the option tables, so a value that no table lists
    // can come through.
    settings.aspectRatio = optText(json, "aspect_ratio").value_or(settings.aspectRatio);
    settings.platform = optText(json, "platform").value_or(settings.platform);
    settings.creativePackage = optText(json, "creative_package").value_or(settings.creativePackage);
    settings.textMode = optText(json, "text_mode").value_or(settings.textMode);
    settings.sceneStyle = optText(json, "scene_style").value_or(settings.sceneStyle);
    settings.sellingPointMode = optText(json, "selling_point_mode").value_or(settings.sellingPointMode);
    // These two have no default: an absent id stays absent.
    settings.brandLogoAssetId = optText(json, "brand_logo_asset_id");
    settings.sceneTemplateId = optText(json, "scene_template_id");
    settings.selectedVisualMaterialIds =
        withoutDuplicates(stringEntries(json, "selected_visual_material_ids"));
    settings.productContextFields = withoutDuplicates(stringEntries(json, "product_context_fields"));
    // mid() copes with a shorter list, so three points stay three and six become the first four.
    // Unlike the id lists, these texts may repeat.
    settings.sellingPoints = stringEntries(json, "selling_points").mid(0, image_limits::kMaxSellingPoints);
    // Both defaults repeat the member initialisers in the struct and have to change together with
    // them. They differ: a record without the keys reads as false here and true on the next line.
    settings.whiteBackgroundMode = optBool(json, "white_background_mode").value_or(false);
    settings.autoCompleteDetails = optBool(json, "auto_complete_details").value_or(true);
    return settings;
}

// Writes only the current form. The older keys image_texts, text_content and
// selected_text_materials are read by fromJson but not written, so an old record is converted the
// next time it is saved.
Json ProductImageSettings::toJson() const {
    Json materials = Json::array();
    for (const TextMaterial& material : textMaterials) materials.push_back(material.toJson());
    Json counts = Json::object();
    // Counts go out as they stand; the limits are applied when the record is read back.
    for (const auto& [type, count] : outputCounts) counts[sstr(type)] = count;

    Json json = Json::object();
    json["aspect_ratio"] = sstr(aspectRatio);
    json["platform"] = sstr(platform);
    json["creative_package"] = sstr(creativePackage);
    json["text_mode"] = sstr(textMode);
    json["text_materials"] = std::move(materials);
    json["selected_text_material_ids"] = stringArray(selectedTextMaterialIds);
    json["selected_visual_material_ids"] = stringArray(selectedVisualMaterialIds);
    json["brand_logo_asset_id"] = optionalString(brandLogoAssetId);
    json["scene_style"] = sstr(sceneStyle);
    json["scene_template_id"] = optionalString(sceneTemplateId);
    json["white_background_mode"] = whiteBackgroundMode;
    json["product_context_fields"] = stringArray(productContextFields);
    json["output_counts"] = std::move(counts);
    json["selling_point_mode"] = sstr(sellingPointMode);
    json["selling_points"] = stringArray(sellingPoints);
    json["auto_complete_details"] = autoCompleteDetails;
    return json;
}

// The id is appended unchanged, so each product has a record of its own and a change to the prefix
// would orphan those already stored.
QString settingsPreferenceKey(const QString& productId) {
    return QStringLiteral("kestrova.product_images.settings.") + productId;
}

std::optional<ProductImageSettings> readProductSettings(const AppPreferences& preferences,
                                                        const std::optional<QString>& productId) {
    if (!productId) return std::nullopt;
    const std::optional<QString> stored = preferences.getText(settingsPreferenceKey(*productId));
    // An empty text counts as no record and is not handed to the parser.
    if (!stored || stored->isEmpty()) return std::nullopt;
    try {
        const Json json = parseOutsideJson(stored->toUtf8());
        // fromJson would raise on a non-object and end in the same empty result; this gets there
        // without an exception.
        if (!json.is_object()) return std::nullopt;
        return ProductImageSettings::fromJson(json);
    } catch (...) {
        // An unreadable record is as good as none; it stays until the next write replaces it.
        return std::nullopt;
    }
}

void writeProductSettings(AppPreferences& preferences, const QString& productId,
                          const ProductImageSettings& settings) {
    // Each write is tried on its own: losing the last-product entry should not lose the settings.
    try {
        preferences.setText(QString::fromLatin1(kLastProductPreferenceKey), productId);
    } catch (...) {
    }
    try {
        // toJson and dumpJson run inside the try as well, so a record that cannot be turned into
        // text is passed over just like one the store refuses.
        preferences.setText(settingsPreferenceKey(productId), QString::fromUtf8(dumpJson(settings.toJson())));
    } catch (...) {
    }
}

QStringList sellingPointBriefs(const QString& text) {
    static const QString separators = QStringLiteral("\n\r,，;；");
    QStringList briefs;
    QString piece;
    // Ends the current piece. It is cleared before the tests, so a piece that is dropped cannot
    // run into the next one. After the fourth brief the rest of the text is still scanned, but
    // nothing more is added.
    const auto flush = [&] {
        const QString brief = piece.trimmed();
        piece.clear();
        if (!brief.isEmpty() && briefs.size() < image_limits::kMaxSellingPoints) briefs.append(brief);
    };
    for (const QChar c : text) {
        // Neighbouring separators make empty pieces, which flush drops, so a \r\n line end splits
        // only once. "a, b;;c" gives a, b and c.
        if (separators.contains(c)) {
            flush();
        } else {
            piece.append(c);
        }
    }
    // The last piece has no separator after it, so it is flushed here; after a trailing separator
    // it is empty and dropped.
    flush();
    return briefs;
}

}  // namespace kestrova
