/*
 * Works out the values behind a poster: its type and look, its starting copy, its canvas schema
 * and its reference image. The functions keep no state between calls; they take plain values and
 * return new ones, with texts translated at the moment of the call. prefillPosterCopy chooses the
 * first texts, buildCanvasSchema lays them over a template's layout, and applyCanvasSchema reads
 * the same seven keys back into editor state. For images, referenceAssets filters the materials
 * first, and preferredReferenceAsset or selectedReferenceAsset then picks from the filtered list.
 */
#include "features/posters/domain/poster_model.h"

#include <QCoreApplication>

#include <algorithm>

namespace kestrova {

namespace {

constexpr const char* kTitleKey = "title";
constexpr const char* kSubtitleKey = "subtitle";
constexpr const char* kSellingPointKey = "selling_point";
constexpr const char* kPriceKey = "price";
constexpr const char* kCtaKey = "cta";
constexpr const char* kVisualDirectionKey = "visual_direction";
constexpr const char* kAssetIdKey = "asset_id";

// The copy a poster starts with is the program's suggestion, in the language spoken; what is sent
// is what the fields hold then.
constexpr const char* kPosterContext = "kestrova::PosterModel";
// These constants hold source texts that are only marked for translation; posterText() looks them
// up when called, so a language change shows on the next call. The context in each macro has to
// equal kPosterContext, or the lookup finds nothing and the source text is shown.
const char* const kDefaultTitle = QT_TRANSLATE_NOOP("kestrova::PosterModel", "让好产品被看见");
const char* const kDefaultSubtitle = QT_TRANSLATE_NOOP("kestrova::PosterModel", "为日常生活带来更好的体验");
const char* const kDefaultSellingPoint = QT_TRANSLATE_NOOP("kestrova::PosterModel", "品质设计 · 简单好用");
const char* const kNewProductOffer = QT_TRANSLATE_NOOP("kestrova::PosterModel", "新品上市");
const char* const kLearnMore = QT_TRANSLATE_NOOP("kestrova::PosterModel", "立即了解");
const char* const kBuyNow = QT_TRANSLATE_NOOP("kestrova::PosterModel", "立即抢购");
const char* const kJoinIn = QT_TRANSLATE_NOOP("kestrova::PosterModel", "参与活动");

QString posterText(const char* source) { return QCoreApplication::translate(kPosterContext, source); }

// The trimmed text, or nothing when it is absent or only white space.
std::optional<QString> filled(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    QString trimmed = value->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// A plan counts as poster copy by how its style ends, not by an id. With outer white space
// trimmed, "新品海报文案 " matches, while "海报文案 2" does not. The answer decides both the call to action
// and the visual direction in prefillPosterCopy.
bool isPosterCopyPlan(const StudioContent& plan) {
    return plan.generation_style && plan.generation_style->trimmed().endsWith(QStringLiteral("海报文案"));
}

// Promotion and campaign posters carry the product's own offer.
bool showsProductOffer(const QString& posterType) {
    return posterType == poster_type::kPromotion || posterType == poster_type::kCampaign;
}

QString defaultCta(const QString& posterType) {
    if (posterType == poster_type::kPromotion) return posterText(kBuyNow);
    if (posterType == poster_type::kCampaign) return posterText(kJoinIn);
    return posterText(kLearnMore);
}

// The type "poster" is not in this list, so a generated poster is not offered as the reference
// image for another one.
bool isReferenceType(const QString& type) {
    return type == QLatin1String("original") || type == QLatin1String("cutout") ||
           type == QLatin1String("white_bg");
}

// Returns a copy, so the result stays valid after the list is gone.
std::optional<StudioAsset> firstOfType(const QList<StudioAsset>& assets, QLatin1String type) {
    const auto it = std::find_if(assets.begin(), assets.end(),
                                 [&](const StudioAsset& a) { return a.asset_type == type; });
    if (it == assets.end()) return std::nullopt;
    return *it;
}

}  // namespace

QString posterTypeOf(const StudioPosterTemplate* tpl) {
    if (tpl && tpl->layout.is_object()) {
        // A text is returned as it stands, even when it is none of the three known types; the
        // look, the offer and the call to action then treat it as a new product. A value that is
        // not a text, such as 3, is passed over.
        const auto it = tpl->layout.find("poster_type");
        if (it != tpl->layout.end() && it->is_string()) return qstr(it->get_ref<const std::string&>());
    }
    return poster_type::kNewProduct;
}

PosterTypeLook posterTypeLook(const QString& posterType) {
    if (posterType == poster_type::kPromotion) {
        return {posterText(QT_TRANSLATE_NOOP("kestrova::PosterModel", "大字活动信息、强对比色彩与抢购气氛。")), QStringLiteral("fire"),
                poster_type::kPromotion};
    }
    if (posterType == poster_type::kCampaign) {
        return {posterText(QT_TRANSLATE_NOOP("kestrova::PosterModel", "主题场景、品牌故事与清晰行动引导。")), QStringLiteral("campaign"),
                poster_type::kCampaign};
    }
    // The palette given back is new_product and not the type passed in, so the view only ever gets
    // one of three palette names.
    return {posterText(QT_TRANSLATE_NOOP("kestrova::PosterModel", "商品主角化、质感布光与新品发布感。")), QStringLiteral("new-releases"),
            poster_type::kNewProduct};
}

namespace {
// The key is what the service gets; the label is a source text, shown translated.
const QList<std::pair<QString, const char*>>& directionSources() {
    // Random has to stay first: the page state falls back to index 0 when it cannot find a key.
    // The list is built once and holds untranslated labels, so it does not freeze the language of
    // the first call.
    static const QList<std::pair<QString, const char*>> directions{
        {kDefaultVisualDirection, QT_TRANSLATE_NOOP("kestrova::PosterModel", "随机 · 由自研算法自主构图")},
        {QStringLiteral("brand_stage"), QT_TRANSLATE_NOOP("kestrova::PosterModel", "品牌广告舞台")},
        {QStringLiteral("lifestyle"), QT_TRANSLATE_NOOP("kestrova::PosterModel", "真实生活场景")},
        {QStringLiteral("natural"), QT_TRANSLATE_NOOP("kestrova::PosterModel", "自然产地叙事")},
        {QStringLiteral("future"), QT_TRANSLATE_NOOP("kestrova::PosterModel", "未来感装置")},
        {QStringLiteral("minimal"), QT_TRANSLATE_NOOP("kestrova::PosterModel", "极简高级画面")},
    };
    return directions;
}
}  // namespace

QList<VisualDirection> visualDirections() {
    QList<VisualDirection> directions;
    for (const auto& [key, label] : directionSources()) directions.append({key, posterText(label)});
    return directions;
}

// The match is exact, case included: "minimal" is a direction, "Minimal" is not.
bool isVisualDirection(const QString& key) {
    const auto& all = directionSources();
    return std::any_of(all.begin(), all.end(), [&](const auto& d) { return d.first == key; });
}

QString productDisplayName(const StudioProject& product) {
    // Only an absent product_name falls back to name; one that is present but empty is returned
    // empty.
    return product.product_name.value_or(product.name);
}

// Each text goes down its own chain until something is found. Take a poster copy plan with title "
// 夏日 ", no hook, a blank poster_copy and short_copy "清爽一夏": the title becomes "夏日", the subtitle
// is the default, and both the selling point and the call to action become "清爽一夏".
Prefill prefillPosterCopy(const StudioProject* product, const StudioContent* plan, const QString& posterType,
                          const QString& currentDirection, bool resetVisualDirection) {
    const bool posterPlan = plan && isPosterCopyPlan(*plan);
    // Takes a member pointer so that one rule serves all the plan's fields: no plan, an absent
    // field and a blank field all give nothing, which lets value_or and the if chains move on.
    const auto planText = [&](std::optional<QString> StudioContent::*field) {
        return plan ? filled(plan->*field) : std::nullopt;
    };

    Prefill result;
    PosterCopy& copy = result.copy;

    if (auto title = planText(&StudioContent::title)) {
        copy.title = *title;
    } else {
        copy.title = product ? productDisplayName(*product) : posterText(kDefaultTitle);
    }

    copy.subtitle = planText(&StudioContent::hook).value_or(posterText(kDefaultSubtitle));

    const auto shortCopy = planText(&StudioContent::short_copy);
    if (auto posterCopy = planText(&StudioContent::poster_copy)) {
        copy.sellingPoint = *posterCopy;
    } else if (shortCopy) {
        copy.sellingPoint = *shortCopy;
    } else if (product && product->selling_points) {
        // The product's own text is taken untrimmed, and even an empty one stops the chain before
        // the default; buildCanvasSchema does the trimming later.
        copy.sellingPoint = *product->selling_points;
    } else {
        copy.sellingPoint = posterText(kDefaultSellingPoint);
    }

    if (showsProductOffer(posterType)) {
        // Without a promotion the price stays empty; the new product offer is not used as a
        // substitute on promotion and campaign posters.
        copy.price = product && product->promotion ? product->promotion->trimmed() : QString();
    } else {
        copy.price = posterText(kNewProductOffer);
    }

    // A poster copy plan writes its short copy as the call to action.
    copy.cta = posterPlan && shortCopy ? *shortCopy : defaultCta(posterType);

    result.visualDirection = currentDirection;
    // posterPlan is true only when plan is not null, so the dereference needs no check of its own.
    // An unknown direction in the plan leaves the current one in place.
    if (posterPlan && plan->poster_visual_direction && isVisualDirection(*plan->poster_visual_direction)) {
        result.visualDirection = *plan->poster_visual_direction;
    }
    // This comes last so that a reset also wins over a direction chosen by the plan.
    if (resetVisualDirection) result.visualDirection = kDefaultVisualDirection;
    return result;
}

Json buildCanvasSchema(const StudioPosterTemplate* tpl, const PosterCopy& copy,
                       const QString& visualDirection, const std::optional<QString>& assetId) {
    Json schema = Json::object();
    // Without a template, or with a layout that is not an object, the schema holds just the seven
    // keys written below.
    if (tpl && tpl->layout.is_object()) {
        for (const auto& [key, value] : tpl->layout.items()) schema[key] = value;
    }
    // Assigning an existing key of an ordered object keeps its place.
    schema[kTitleKey] = sstr(copy.title.trimmed());
    schema[kSubtitleKey] = sstr(copy.subtitle.trimmed());
    schema[kSellingPointKey] = sstr(copy.sellingPoint.trimmed());
    schema[kPriceKey] = sstr(copy.price.trimmed());
    schema[kCtaKey] = sstr(copy.cta.trimmed());
    schema[kVisualDirectionKey] = sstr(visualDirection);
    // Null is written rather than leaving the key out, so an asset_id from the layout cannot
    // survive as if it had been chosen here.
    schema[kAssetIdKey] = assetId ? Json(sstr(*assetId)) : Json(nullptr);
    return schema;
}

AppliedSchema applyCanvasSchema(const Json& schema) {
    requireObject(schema, QT_TRANSLATE_NOOP("kestrova::Errors", "海报画布"));
    // Every key is read before anything is used, so a bad value fails the whole read.
    const auto title = optText(schema, kTitleKey);
    const auto subtitle = optText(schema, kSubtitleKey);
    const auto sellingPoint = optText(schema, kSellingPointKey);
    const auto price = optText(schema, kPriceKey);
    const auto cta = optText(schema, kCtaKey);
    const auto direction = optText(schema, kVisualDirectionKey);
    auto assetId = optText(schema, kAssetIdKey);

    AppliedSchema applied;
    applied.copy.title = title.value_or(QString());
    applied.copy.subtitle = subtitle.value_or(QString());
    applied.copy.sellingPoint = sellingPoint.value_or(QString());
    applied.copy.price = price.value_or(QString());
    // The fallback is the same for every poster type, because the type is not among the things
    // this function is given; defaultCta() is used only when prefilling.
    applied.copy.cta = cta.value_or(posterText(kLearnMore));
    applied.visualDirection =
        direction && isVisualDirection(*direction) ? *direction : QString(kDefaultVisualDirection);
    applied.assetId = std::move(assetId);
    return applied;
}

QList<StudioAsset> referenceAssets(const QList<StudioAsset>& materials) {
    QList<StudioAsset> references;
    for (const StudioAsset& asset : materials) {
        // An image without an address cannot be shown or picked, so it is dropped here, before any
        // choice is made among the references.
        if (isReferenceType(asset.asset_type) && asset.public_url && !asset.public_url->isEmpty()) {
            references.append(asset);
        }
    }
    return references;
}

QList<StudioAsset> generatedPosterAssets(const QList<StudioAsset>& materials) {
    QList<StudioAsset> posters;
    for (const StudioAsset& asset : materials) {
        if (asset.asset_type == QLatin1String("poster")) posters.append(asset);
    }
    return posters;
}

std::optional<StudioAsset> preferredReferenceAsset(const QList<StudioAsset>& references) {
    // The order of this list is the preference, and it outranks the order of the assets: for an
    // original followed by a white background, the white background is returned.
    for (const QLatin1String type :
         {QLatin1String("cutout"), QLatin1String("white_bg"), QLatin1String("original")}) {
        if (auto found = firstOfType(references, type)) return found;
    }
    // Reached with assets only when none has one of the three types, which cannot happen for a
    // list that came from referenceAssets.
    if (references.isEmpty()) return std::nullopt;
    return references.first();
}

std::optional<StudioAsset> selectedReferenceAsset(const QList<StudioAsset>& references,
                                                  const std::optional<QString>& selectedId) {
    // An id that is no longer in the list is treated like no selection, so callers may keep an old
    // id without clearing it.
    if (selectedId) {
        const auto it = std::find_if(references.begin(), references.end(),
                                     [&](const StudioAsset& a) { return a.id == *selectedId; });
        if (it != references.end()) return *it;
    }
    return preferredReferenceAsset(references);
}

QString posterDraftName(const StudioProject& product, const StudioPosterTemplate& tpl) {
    return productDisplayName(product) + QLatin1Char('-') + tpl.name;
}

}  // namespace kestrova
