/*
 * Holds the built-in export presets and the rules for all presets: target size, texts, limits and
 * the JSON form. Built-in names are kept in the source language and translated only when shown, so
 * a change of language needs no rebuilding. Summaries for records are written in the source
 * language too, and savedPresetSummary() translates them back for display. Presets read from JSON
 * pass validateExportPreset(), which refuses the original format, so that one cannot come out of
 * stored text.
 */
#include "features/export/domain/export_preset.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cmath>

#include "core/json/json.h"

namespace kestrova {

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// Must equal the context named in the translation marks below, or lookups find nothing and return
// the source text.
constexpr const char* kPresetContext = "kestrova::ExportPreset";

QString presetText(const char* source) { return QCoreApplication::translate(kPresetContext, source); }

// The English of a source text whatever language is spoken: a preset of the user's may take
// neither language's name of a built-in one, so switching never shows two of one name.
QString english(const QString& source) {
    // Loaded once, on first use, and never installed, so the program's language is unaffected. If
    // loading fails it stays null and english() answers with the source text.
    static const auto translator = [] {
        auto loaded = std::make_unique<QTranslator>();
        if (!loaded->load(QStringLiteral(":/i18n/kestrova_en.qm"))) loaded.reset();
        return loaded;
    }();
    const QByteArray key = source.toUtf8();
    const QString text = translator ? translator->translate(kPresetContext, key.constData()) : QString();
    // The translator gives an empty text when it has no entry for the key.
    return text.isEmpty() ? source : text;
}

// Sets neither fit, background nor quality, which keep the struct's defaults unless the caller
// changes them afterwards. The format is always JPEG.
ExportPreset marketplace(const char* id, const char* name, const char* platform, ExportSizing sizing, int width,
                         int height, qint64 maxBytes, int minSide) {
    ExportPreset preset;
    preset.id = QString::fromLatin1(id);
    preset.name = QString::fromUtf8(name);
    preset.platform = QString::fromLatin1(platform);
    preset.format = ExportFormat::jpeg;
    preset.sizing = sizing;
    preset.width = width;
    preset.height = height;
    preset.maxBytes = maxBytes;
    preset.minSide = minSide;
    preset.builtIn = true;
    return preset;
}

// These keys and those of sizingKey() are what presetFromJson() compares with; renaming one here
// alone would make stored presets unreadable.
const char* formatKey(ExportFormat format) {
    switch (format) {
        case ExportFormat::jpeg: return "jpeg";
        case ExportFormat::png: return "png";
        case ExportFormat::original: break;
    }
    return "original";
}

const char* sizingKey(ExportSizing sizing) {
    switch (sizing) {
        case ExportSizing::width: return "width";
        case ExportSizing::longestSide: return "longest_side";
        case ExportSizing::box: break;
    }
    return "box";
}

// Both ends are allowed.
bool sideInRange(int side) { return side >= export_limits::kMinSide && side <= export_limits::kMaxSide; }

// One stored preset; nothing when a member is missing or of the wrong kind.
std::optional<ExportPreset> presetFromJson(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    try {
        ExportPreset preset;
        preset.id = optText(item, "id").value_or(QString());
        preset.name = optText(item, "name").value_or(QString());
        preset.platform = optText(item, "platform").value_or(QString());
        // "original" is written by formatKey() but not accepted here: a stored preset has to be
        // JPEG or PNG.
        const QString format = optText(item, "format").value_or(QString());
        if (format == QLatin1String("jpeg")) preset.format = ExportFormat::jpeg;
        else if (format == QLatin1String("png")) preset.format = ExportFormat::png;
        else return std::nullopt;
        const QString sizing = optText(item, "sizing").value_or(QString());
        if (sizing == QLatin1String("box")) preset.sizing = ExportSizing::box;
        else if (sizing == QLatin1String("width")) preset.sizing = ExportSizing::width;
        else if (sizing == QLatin1String("longest_side")) preset.sizing = ExportSizing::longestSide;
        else return std::nullopt;
        // More lenient than format and sizing: a missing or unknown fit does not reject the preset
        // but counts as padding.
        preset.fit = optText(item, "fit").value_or(QString()) == QLatin1String("crop") ? ExportFit::crop : ExportFit::pad;
        // A missing background is white; a text that QColor cannot read drops the preset.
        const QColor background(optText(item, "background").value_or(QStringLiteral("#ffffff")));
        if (!background.isValid()) return std::nullopt;
        preset.background = background;
        // Out-of-range numbers are caught by the validation below, not wrapped into range here.
        const auto clampedInt = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -1, 1'000'000)); };
        // A plain cast to int would turn 4294968096 into 800, an innocent-looking width; clamped,
        // it becomes 1000000 and is refused. A missing number reads as 0.
        preset.width = clampedInt(optInt(item, "width").value_or(0));
        preset.height = clampedInt(optInt(item, "height").value_or(0));
        preset.minQuality = clampedInt(optInt(item, "min_quality").value_or(0));
        preset.maxQuality = clampedInt(optInt(item, "max_quality").value_or(0));
        // Already 64 bits wide, so nothing can wrap and no clamping is needed.
        preset.maxBytes = optInt(item, "max_bytes").value_or(0);
        preset.minSide = clampedInt(optInt(item, "min_side").value_or(0));
        // The id is tested here because the validation does not look at it. The built-in mark is
        // not read from the text, so a stored preset cannot claim it.
        if (preset.id.isEmpty() || !validateExportPreset(preset).isEmpty()) return std::nullopt;
        return preset;
    } catch (const DecodingError&) {
        // A member that fails to decode costs only this preset, not the whole list.
        return std::nullopt;
    }
}

}  // namespace

QString ExportPreset::extension() const {
    switch (format) {
        case ExportFormat::jpeg: return QStringLiteral("jpg");
        case ExportFormat::png: return QStringLiteral("png");
        case ExportFormat::original: break;
    }
    // Empty for the original format, as the preset alone does not decide the file type.
    return {};
}

// The shorter side of a box; otherwise width, which also holds the longest side when that is the
// sizing. A box of 800 × 1200 gives 800.
int ExportPreset::definingSide() const { return sizing == ExportSizing::box ? std::min(width, height) : width; }

QSize ExportPreset::targetSize(QSize source) const {
    // Also keeps the division in follow() from meeting a zero side.
    if (source.isEmpty()) return {};
    const auto follow = [](int side, int along, int across) {
        // Scales the other side in proportion: 790 wide from a source of 1000 × 1500 gives 790 ×
        // 1500 / 1000 = 1185. A very flat source could round to 0, so at least one pixel is kept.
        return std::max(1, int(std::lround(double(side) * across / along)));
    };
    switch (sizing) {
        // The box is the result whatever the proportions of the source.
        case ExportSizing::box: return {width, height};
        case ExportSizing::width: return {width, follow(width, source.width(), source.height())};
        case ExportSizing::longestSide:
            // With 800 as the longest side, 1200 × 900 becomes 800 × 600 and 900 × 1200 becomes
            // 600 × 800. A square takes this branch and gets 800 on both sides.
            if (source.width() >= source.height()) return {width, follow(width, source.width(), source.height())};
            return {follow(width, source.height(), source.width()), width};
    }
    return {};
}

namespace {

// These texts are also stored in records, and savedPresetSummary() recognises them by what stands
// before the number. The number must stay last, and a changed wording would leave older records
// untranslated.
const char* const kWidthText = QT_TRANSLATE_NOOP("kestrova::ExportPreset", "宽 %1");
const char* const kLongestSideText = QT_TRANSLATE_NOOP("kestrova::ExportPreset", "最长边 %1");
const char* const kOriginalFileText = QT_TRANSLATE_NOOP("kestrova::ExportPreset", "原始文件");

// The function passed as say picks the language: presetText for display, asWritten for records.
QString sizeTextOf(const ExportPreset& preset, QString (*say)(const char*)) {
    switch (preset.sizing) {
        case ExportSizing::box: return QStringLiteral("%1 × %2").arg(preset.width).arg(preset.height);
        case ExportSizing::width: return say(kWidthText).arg(preset.width);
        case ExportSizing::longestSide: return say(kLongestSideText).arg(preset.width);
    }
    return {};
}

QString summaryOf(const ExportPreset& preset, QString (*say)(const char*)) {
    // An original preset has no size, format or byte limit to list, so this test comes first.
    if (preset.isOriginal()) return say(kOriginalFileText);
    return QStringLiteral("%1 · %2 · ≤ %3")
        .arg(sizeTextOf(preset, say), preset.format == ExportFormat::jpeg ? QStringLiteral("JPEG") : QStringLiteral("PNG"),
             formatByteSize(preset.maxBytes));
}

QString asWritten(const char* source) { return QString::fromUtf8(source); }

bool isBuiltInId(const QString& id) {
    const auto& presets = builtInExportPresets();
    return std::any_of(presets.begin(), presets.end(), [&id](const ExportPreset& p) { return p.id == id; });
}

}  // namespace

QString ExportPreset::displayName() const {
    // A name the user gave is shown as typed, even if it happens to equal a translatable text.
    if (!builtIn) return name;
    const QByteArray source = name.toUtf8();
    return QCoreApplication::translate(kPresetContext, source.constData());
}

// Ignores case and outer spaces, so " my preset" equals "My Preset". A built-in preset answers to
// its source name, its displayed name and its English name.
bool ExportPreset::namedLike(const QString& other) const {
    const QString wanted = other.trimmed();
    const auto same = [&wanted](const QString& text) { return text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0; };
    if (same(name)) return true;
    return builtIn && (same(displayName()) || same(english(name)));
}

QString ExportPreset::sizeText() const { return sizeTextOf(*this, &presetText); }

QString ExportPreset::summary() const { return summaryOf(*this, &presetText); }

QString ExportPreset::recordedSummary() const { return summaryOf(*this, &asWritten); }

// The id decides, not the name: a user's preset keeps its recorded name. A name the translation
// does not know comes back unchanged.
QString savedPresetName(const QString& presetId, const QString& recordedName) {
    if (!isBuiltInId(presetId)) return recordedName;
    const QByteArray source = recordedName.toUtf8();
    return QCoreApplication::translate(kPresetContext, source.constData());
}

QString savedPresetSummary(const QString& recorded) {
    if (recorded == asWritten(kOriginalFileText)) return presetText(kOriginalFileText);
    // "宽 790 · JPEG · ≤ 1 MB": only the leading size is in words.
    for (const char* text : {kWidthText, kLongestSideText}) {
        // The text without its placeholder, such as "宽 ", is what a recorded size of this kind
        // begins with.
        const QString prefix = asWritten(text).remove(QStringLiteral("%1"));
        if (!recorded.startsWith(prefix)) continue;
        // In "宽 790 · JPEG · ≤ 1 MB" the scan starts at 2 and stops at 5, so "790" goes into the
        // translated text and " · JPEG · ≤ 1 MB" is appended as it was.
        qsizetype end = prefix.size();
        while (end < recorded.size() && recorded.at(end).isDigit()) ++end;
        // The words without a number after them are not a size text.
        if (end == prefix.size()) continue;
        return presetText(text).arg(recorded.mid(prefix.size(), end - prefix.size())) + recorded.mid(end);
    }
    // A box size such as "800 × 800" contains no words and needs no translation.
    return recorded;
}

const ExportPreset& originalExportPreset() { return builtInExportPresets().front(); }

// Built on first use and kept until the program ends, so references into the list stay valid.
const QList<ExportPreset>& builtInExportPresets() {
    static const QList<ExportPreset> presets = [] {
        // Has to stay first in the list, since originalExportPreset() returns the front.
        ExportPreset original;
        original.id = kOriginalPresetId;
        original.name = QString::fromUtf8(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "原图"));
        original.builtIn = true;
        QList<ExportPreset> list{original};
        list.append(marketplace("taobao-main", QT_TRANSLATE_NOOP("kestrova::ExportPreset", "淘宝/天猫 主图"), "taobao", ExportSizing::box, 800, 800,
                                3 * kMiB, 800));
        list.append(marketplace("jd-main", QT_TRANSLATE_NOOP("kestrova::ExportPreset", "京东 主图"), "jd", ExportSizing::box, 800, 800, kMiB, 800));
        // The smallest side may lie below the target of 800: 480 passes the rule that it must not
        // exceed the defining side.
        list.append(marketplace("pinduoduo-carousel", QT_TRANSLATE_NOOP("kestrova::ExportPreset", "拼多多 轮播图"), "pinduoduo", ExportSizing::box,
                                800, 800, kMiB, 480));
        ExportPreset amazon = marketplace("amazon-main", QT_TRANSLATE_NOOP("kestrova::ExportPreset", "亚马逊 主图"), "amazon", ExportSizing::box, 2000,
                                          2000, 10 * kMiB, 1000);
        // marketplace() takes no quality range, so this preset's own is set on the copy before it
        // joins the list.
        amazon.minQuality = 70;
        amazon.maxQuality = 95;
        list.append(amazon);
        // Height 0 because the width alone is fixed and targetSize() derives the height from the
        // source. The empty platform is the general entry of platformSources().
        list.append(marketplace("detail", QT_TRANSLATE_NOOP("kestrova::ExportPreset", "详情图"), "", ExportSizing::width, 790, 0, kMiB, 790));
        return list;
    }();
    return presets;
}

namespace {
// Labels are source texts, shown in the language spoken.
const QList<std::pair<QString, const char*>>& platformSources() {
    // The order is the order in which exportPlatforms() lists them. The last two names carry no
    // translation mark and are shown as they stand.
    static const QList<std::pair<QString, const char*>> platforms{
        {QString(), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "通用")},
        {QStringLiteral("taobao"), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "淘宝/天猫")},
        {QStringLiteral("jd"), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "京东")},
        {QStringLiteral("pinduoduo"), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "拼多多")},
        {QStringLiteral("amazon"), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "亚马逊")},
        {QStringLiteral("douyin"), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "抖音")},
        {QStringLiteral("xiaohongshu"), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "小红书")},
        {QStringLiteral("dewu"), QT_TRANSLATE_NOOP("kestrova::ExportPreset", "得物")},
        {QStringLiteral("tiktok"), "TikTok"},
        {QStringLiteral("facebook"), "Facebook"},
    };
    return platforms;
}
}  // namespace

QList<std::pair<QString, QString>> exportPlatforms() {
    QList<std::pair<QString, QString>> platforms;
    // Translated on each call, so a list fetched after a change of language has the new labels.
    for (const auto& [value, label] : platformSources()) platforms.append({value, presetText(label)});
    return platforms;
}

QString exportPlatformLabel(const QString& platform) {
    for (const auto& [value, label] : platformSources()) {
        if (value == platform) return presetText(label);
    }
    // A value not in the table is shown as it is instead of vanishing.
    return platform;
}

// Returns the message for the first rule broken, or an empty text when all hold. The id is not
// examined.
QString validateExportPreset(const ExportPreset& preset) {
    using namespace export_limits;
    const QString name = preset.name.trimmed();
    if (name.isEmpty()) return presetText(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "请填写规格名称。"));
    // QString counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts as two.
    if (name.size() > kMaxNameLength) {
        return presetText(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "规格名称不能超过 %1 个字。")).arg(kMaxNameLength);
    }
    if (preset.format == ExportFormat::original) {
        return presetText(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "请选择导出格式（JPEG 或 PNG）。"));
    }
    // The width is checked for every sizing, as it also carries the longest side; only the wording
    // differs.
    if (!sideInRange(preset.width)) {
        return presetText(preset.sizing == ExportSizing::longestSide
                      ? QT_TRANSLATE_NOOP("kestrova::ExportPreset", "最长边需在 %1 到 %2 像素之间。")
                      : QT_TRANSLATE_NOOP("kestrova::ExportPreset", "宽度需在 %1 到 %2 像素之间。"))
            .arg(kMinSide)
            .arg(kMaxSide);
    }
    // Other sizings do not use the height, so a 0 there is fine.
    if (preset.sizing == ExportSizing::box && !sideInRange(preset.height)) {
        return presetText(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "高度需在 %1 到 %2 像素之间。")).arg(kMinSide).arg(kMaxSide);
    }
    // The sides have passed their checks by now, so the defining side is at least kMinSide and the
    // range named in the message is never reversed. A box of 800 × 600 allows at most 600.
    if (preset.minSide < kMinSide || preset.minSide > preset.definingSide()) {
        return presetText(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "最小尺寸需在 %1 像素到 %2 像素之间。"))
            .arg(kMinSide)
            .arg(preset.definingSide());
    }
    // PNG presets skip this check, so their quality numbers may be anything, including the 0 of a
    // missing member.
    if (preset.format == ExportFormat::jpeg &&
        (preset.minQuality < 1 || preset.maxQuality > 100 || preset.minQuality > preset.maxQuality)) {
        return presetText(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "JPEG 质量需在 1 到 100 之间，且下限不高于上限。"));
    }
    if (preset.maxBytes < kMinBytes || preset.maxBytes > kMaxBytes) {
        return presetText(QT_TRANSLATE_NOOP("kestrova::ExportPreset", "文件大小上限需在 %1 到 %2 之间。"))
            .arg(formatByteSize(kMinBytes), formatByteSize(kMaxBytes));
    }
    return {};
}

// Units are steps of 1024 with at most one decimal, and a trailing ".0" is dropped: 1048576 gives
// "1 MB", 1572864 gives "1.5 MB" and 512 gives "512 B".
QString formatByteSize(qint64 bytes) {
    const auto trimmed = [](double value) {
        QString text = QString::number(value, 'f', 1);
        if (text.endsWith(QLatin1String(".0"))) text.chop(2);
        return text;
    };
    if (bytes >= kMiB) return trimmed(double(bytes) / kMiB) + QStringLiteral(" MB");
    if (bytes >= 1024) return trimmed(double(bytes) / 1024) + QStringLiteral(" KB");
    return QStringLiteral("%1 B").arg(bytes);
}

QString exportPresetsToJson(const QList<ExportPreset>& presets) {
    Json list = Json::array();
    for (const ExportPreset& preset : presets) {
        // The built-in mark is not written. An opaque background is stored as "#RRGGBB" and any
        // other as "#AARRGGBB"; QColor reads both back.
        list.push_back(Json{
            {"id", sstr(preset.id)},
            {"name", sstr(preset.name)},
            {"platform", sstr(preset.platform)},
            {"format", formatKey(preset.format)},
            {"sizing", sizingKey(preset.sizing)},
            {"width", preset.width},
            {"height", preset.height},
            {"fit", preset.fit == ExportFit::crop ? "crop" : "pad"},
            {"background", sstr(preset.background.name(preset.background.alpha() == 255 ? QColor::HexRgb
                                                                                          : QColor::HexArgb))},
            {"min_quality", preset.minQuality},
            {"max_quality", preset.maxQuality},
            {"max_bytes", preset.maxBytes},
            {"min_side", preset.minSide},
        });
    }
    // exportPresetsFromJson() accepts only this version number, so the two must change together.
    return qstr(Json{{"version", 1}, {"presets", list}}.dump());
}

// Nothing means the text as a whole is unusable; an empty list means it was readable but held no
// valid preset.
std::optional<QList<ExportPreset>> exportPresetsFromJson(const QString& text) {
    try {
        const Json stored = parseJson(text.toUtf8());
        // A missing version reads as 0 and is refused like any other number but 1.
        if (!stored.is_object() || intOr(stored, "version", 0) != 1) return std::nullopt;
        const Json* list = optArray(stored, "presets");
        if (!list) return std::nullopt;
        QList<ExportPreset> presets;
        for (const Json& item : *list) {
            // An invalid entry is skipped and the rest are kept, in their stored order.
            if (auto preset = presetFromJson(item)) presets.append(*preset);
        }
        return presets;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

}  // namespace kestrova
