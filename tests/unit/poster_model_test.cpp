/*
 * Checks the functions that carry a poster from template to saved canvas and back. A template's
 * layout gives the poster type; type, product and content plan together give the prefilled copy
 * and visual direction; these and an asset id are written into a JSON schema, which is later read
 * back into the same editor state. Further tests cover which materials may serve as reference
 * image and which one is picked. Most groups are tables of named cases run through one test body,
 * and the constants and small builders near the top are shared by them and never changed.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <initializer_list>
#include <optional>

#include "features/posters/domain/poster_model.h"
#include "support/test_support.h"

namespace kestrova {

// Failure messages show the five texts, not bytes.
inline void PrintTo(const PosterCopy& c, std::ostream* os) {
    *os << "{title=\"" << c.title.toStdString() << "\", subtitle=\"" << c.subtitle.toStdString()
        << "\", sellingPoint=\"" << c.sellingPoint.toStdString() << "\", price=\"" << c.price.toStdString()
        << "\", cta=\"" << c.cta.toStdString() << "\"}";
}
// Must stay in kestrova rather than move into the unnamed namespace below: googletest finds a
// PrintTo by argument-dependent lookup, which searches the namespace of the printed type and does
// not follow into an unnamed one.
inline void PrintTo(const AppliedSchema& a, std::ostream* os) {
    PrintTo(a.copy, os);
    *os << " direction=\"" << a.visualDirection.toStdString() << "\" asset="
        << (a.assetId ? '"' + a.assetId->toStdString() + '"' : std::string("none"));
}

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The default texts are spelt out here instead of being read from the code under test, so a
// changed wording shows up as a failure.
const QString kDefaultTitle = q("让好产品被看见");
const QString kDefaultSubtitle = q("为日常生活带来更好的体验");
const QString kDefaultSellingPoint = q("品质设计 · 简单好用");
// Goes into the price field of a new product poster, whatever promotion the product has.
const QString kNewProductOffer = q("新品上市");
// The default call to action depends on the poster type: this one for new_product and unknown
// types, the next for promotion, the last for campaign.
const QString kLearnMore = q("立即了解");
const QString kBuyNow = q("立即抢购");
const QString kJoinIn = q("参与活动");

// The layout goes through Json::parse, which throws on malformed text, so a mistyped literal fails
// the test that uses it.
StudioPosterTemplate posterTemplate(const char* layout, const char* name = "新品海报") {
    StudioPosterTemplate t;
    t.id = q("tpl-1");
    t.name = q(name);
    t.layout = Json::parse(layout);
    return t;
}

// The address has three states: left out it is a working example, std::nullopt leaves public_url
// unset, and "" sets it to an empty text. The reference image tests need the last two apart from
// each other, as both must be turned away.
StudioAsset asset(const char* id, const char* type, std::optional<const char*> url = "https://cdn.test/a.png") {
    StudioAsset a;
    a.id = q(id);
    a.asset_type = q(type);
    a.file_name = q(id) + QStringLiteral(".png");
    if (url) a.public_url = q(*url);
    return a;
}

// Keeps the order of the assets, so comparing two id lists checks the order as well as the
// selection.
QStringList ids(const QList<StudioAsset>& assets) {
    QStringList list;
    for (const StudioAsset& a : assets) list.append(a.id);
    return list;
}

QStringList ids(std::initializer_list<const char*> entries) {
    QStringList list;
    for (const char* entry : entries) list.append(q(entry));
    return list;
}

// Lists the keys in the order the object holds them. The schema tests rely on this being insertion
// order and not alphabetical: they expect "title" before "background".
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// ---------------------------------------------------------------------------------------------
// Poster type and look

struct TypeCase {
    const char* name;
    std::optional<const char*> layout;  // no template when absent
    const char* expected;
};
inline void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class PosterTypeOfTemplate : public ::testing::TestWithParam<TypeCase> {};

TEST_P(PosterTypeOfTemplate, ReadsTextOrFallsBackToNewProduct) {
    const TypeCase& c = GetParam();
    std::optional<StudioPosterTemplate> tpl;
    if (c.layout) tpl = posterTemplate(*c.layout);
    // A null pointer means no template was chosen. The template lives in the optional above, so
    // the pointer holds for the whole call.
    EXPECT_EQ(posterTypeOf(tpl ? &*tpl : nullptr), q(c.expected));
}

// Only a JSON string under "poster_type" counts as a type. A missing key, null, the number 2 and
// an object that merely contains "promotion" all end as new_product.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PosterTypeOfTemplate,
    ::testing::Values(TypeCase{"no_template", std::nullopt, "new_product"},
                      TypeCase{"key_missing", R"({"background":"dark"})", "new_product"},
                      TypeCase{"null", R"({"poster_type":null})", "new_product"},
                      TypeCase{"number", R"({"poster_type":2})", "new_product"},
                      TypeCase{"object", R"({"poster_type":{"id":"promotion"}})", "new_product"},
                      TypeCase{"promotion", R"({"title":"x","poster_type":"promotion"})", "promotion"},
                      TypeCase{"campaign", R"({"poster_type":"campaign"})", "campaign"},
                      // An unknown text is kept; only its look and copy fall back.
                      TypeCase{"unknown_text_kept", R"({"poster_type":"festival"})", "festival"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole looks are compared, palette included. An unknown type such as "festival" must therefore
// carry the new_product palette and not its own name, although posterTypeOf passes that name on
// unchanged.
TEST(PosterTypeLooks, UnknownTypesLookLikeNewProductAndKnownOnesDiffer) {
    const PosterTypeLook newProduct = posterTypeLook(poster_type::kNewProduct);
    EXPECT_EQ(posterTypeLook(q("festival")), newProduct);
    EXPECT_EQ(posterTypeLook(QString()), newProduct);
    EXPECT_EQ(newProduct.iconName, q("new-releases"));

    const PosterTypeLook promotion = posterTypeLook(poster_type::kPromotion);
    const PosterTypeLook campaign = posterTypeLook(poster_type::kCampaign);
    EXPECT_EQ(promotion.iconName, q("fire"));
    EXPECT_EQ(campaign.iconName, q("campaign"));
    // All three pairs are compared, because two looks can each differ from newProduct and still
    // equal one another.
    EXPECT_NE(promotion, newProduct);
    EXPECT_NE(campaign, newProduct);
    EXPECT_NE(campaign, promotion);

    // The theme knows colours for these three names only.
    EXPECT_EQ(newProduct.palette, QString(poster_type::kNewProduct));
    EXPECT_EQ(promotion.palette, QString(poster_type::kPromotion));
    EXPECT_EQ(campaign.palette, QString(poster_type::kCampaign));
    for (const PosterTypeLook& look : {newProduct, promotion, campaign}) EXPECT_FALSE(look.description.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Visual directions

TEST(VisualDirections, SixInOrderStartingWithTheDefault) {
    QStringList keys;
    for (const VisualDirection& d : visualDirections()) {
        keys.append(d.key);
        EXPECT_FALSE(d.label.isEmpty()) << d.key.toStdString();
    }
    // Pins the order as well as the set of keys, so a direction added, dropped or moved has to be
    // changed here too.
    EXPECT_EQ(keys, ids({"random", "brand_stage", "lifestyle", "natural", "future", "minimal"}));
    // Ties the default constant to the head of the list: moving one without the other fails.
    EXPECT_EQ(keys.first(), QString(kDefaultVisualDirection));
    for (const QString& key : keys) EXPECT_TRUE(isVisualDirection(key)) << key.toStdString();
}

TEST(VisualDirections, OnlyExactKeysAreDirections) {
    // Nothing is trimmed and case matters: "Random" and " lifestyle" are refused although "random"
    // and "lifestyle" are keys. The last entry is worded text, which must not pass for a key
    // either.
    for (const char* key : {"", "Random", " lifestyle", "lifestyle ", "bogus", "随机 · 由自研算法自主构图"}) {
        EXPECT_FALSE(isVisualDirection(q(key))) << key;
    }
}

// ---------------------------------------------------------------------------------------------
// Prefill

// nullptr stands for an absent field.
std::optional<QString> opt(const char* utf8) { return utf8 ? std::optional<QString>(q(utf8)) : std::nullopt; }

// A nullptr leaves the optional field unset, while the name is always given.
StudioProject product(const char* name, const char* productName, const char* sellingPoints, const char* promotion) {
    StudioProject p;
    p.id = q("p-") + q(name);
    p.name = q(name);
    p.product_name = opt(productName);
    p.selling_points = opt(sellingPoints);
    p.promotion = opt(promotion);
    return p;
}

// Here nullptr and "" differ: the first leaves the field unset, the second stores an empty text.
// The prefill has to treat both, and texts of white space only, as nothing to use.
StudioContent plan(const char* style, const char* direction, const char* title, const char* hook,
                   const char* posterCopy, const char* shortCopy) {
    StudioContent c;
    c.id = QStringLiteral("c1");
    c.generation_style = opt(style);
    c.poster_visual_direction = opt(direction);
    c.title = opt(title);
    c.hook = opt(hook);
    c.poster_copy = opt(posterCopy);
    c.short_copy = opt(shortCopy);
    return c;
}

// The outer spaces matter. Selling points are expected in the copy exactly as stored, spaces and
// line break included, whereas the promotion "  双11  " must arrive as "双11".
const StudioProject kNamedProduct = product("保温杯", "Kestrel 保温杯", "  316 不锈钢\n长效保温 ", "  双11  ");
// Without a product_name the title comes from name, and this one keeps its outer spaces: " 竹制砧板 "
// is expected unchanged.
const StudioProject kNameOnly = product(" 竹制砧板 ", nullptr, nullptr, nullptr);
const StudioProject kNameOnlyWithPoints = product("竹制砧板", nullptr, " 天然竹材 ", nullptr);

// Title, hook and short copy are padded with white space that must be gone from the result. As the
// poster copy is unset, the short copy is what fills the selling point.
StudioContent posterPlan(const char* style, const char* direction) {
    return plan(style, direction, " 夏日清凉 ", "\n一口冰爽\n", nullptr, "  第二件半价 ");
}

// Title and subtitle follow a chain of sources. The title is the plan's title, else the product's
// product_name, else its name, else the default. The subtitle is the plan's hook, else the
// default; no product field feeds it. A plan's text is trimmed and skipped when blank: in the last
// case the title "   " gives way to "Kestrel 保温杯".
struct PrefillCase {
    const char* name;
    std::optional<StudioProject> product;
    std::optional<StudioContent> plan;
    std::optional<const char*> layout;  // no template when absent
    // A reset puts the direction back to "random", even over a valid one from the plan. It does
    // not touch the copy, which is still filled from plan and product.
    bool reset;
    // The selling point is the plan's poster copy, else its short copy, else the product's selling
    // points, else the default. The price ignores the plan: new_product has its fixed text, while
    // promotion and campaign take the product's trimmed promotion and stay empty when there is
    // none.
    PosterCopy copy;
    const char* direction;
};
inline void PrintTo(const PrefillCase& c, std::ostream* os) { *os << c.name; }

// Every case starts from a direction the user picked earlier.
const QString kCurrentDirection = QStringLiteral("minimal");

class PosterPrefill : public ::testing::TestWithParam<PrefillCase> {};

TEST_P(PosterPrefill, FillsCopyAndDirection) {
    const PrefillCase& c = GetParam();
    std::optional<StudioPosterTemplate> tpl;
    if (c.layout) tpl = posterTemplate(*c.layout);
    // Absent product and plan go in as null pointers. The pointers lead into the case and the
    // local template, both of which outlive the call.
    const Prefill result = prefillPosterCopy(c.product ? &*c.product : nullptr, c.plan ? &*c.plan : nullptr,
                                             posterTypeOf(tpl ? &*tpl : nullptr), kCurrentDirection, c.reset);
    EXPECT_EQ(result.copy, c.copy);
    // An expected "minimal" means the earlier choice was left alone. "random" appears only in the
    // reset cases, and other keys come from the plan.
    EXPECT_EQ(result.visualDirection, q(c.direction));
}

// Call to action and direction come from the plan only when its trimmed generation style ends with
// "海报文案". " 小红书海报文案 " qualifies, so its short copy "第二件半价" becomes the call to action and
// "lifestyle" the direction. "海报文案草稿" has the words at the start, and "小红书笔记" lacks them, so both
// leave the type's default and "minimal". Even a qualifying plan changes nothing with an unknown
// direction such as "bogus" or a blank short copy.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PosterPrefill,
    ::testing::Values(
        PrefillCase{"layout_without_type_is_new_product_and_ignores_promotion", kNamedProduct, std::nullopt,
                    R"({"background":"dark"})", false,
                    {q("Kestrel 保温杯"), kDefaultSubtitle, q("  316 不锈钢\n长效保温 "), kNewProductOffer, kLearnMore},
                    "minimal"},
        PrefillCase{"unknown_type_is_new_product", kNamedProduct, std::nullopt, R"({"poster_type":"festival"})", false,
                    {q("Kestrel 保温杯"), kDefaultSubtitle, q("  316 不锈钢\n长效保温 "), kNewProductOffer, kLearnMore},
                    "minimal"},
        PrefillCase{"promotion_without_product_promotion", kNameOnly, std::nullopt, R"({"poster_type":"promotion"})",
                    false, {q(" 竹制砧板 "), kDefaultSubtitle, kDefaultSellingPoint, QString(), kBuyNow}, "minimal"},
        PrefillCase{"promotion_without_product", std::nullopt, std::nullopt, R"({"poster_type":"promotion"})", false,
                    {kDefaultTitle, kDefaultSubtitle, kDefaultSellingPoint, QString(), kBuyNow}, "minimal"},
        PrefillCase{"campaign_trims_promotion", kNamedProduct, std::nullopt, R"({"poster_type":"campaign"})", false,
                    {q("Kestrel 保温杯"), kDefaultSubtitle, q("  316 不锈钢\n长效保温 "), q("双11"), kJoinIn},
                    "minimal"},
        PrefillCase{"name_only_product_keeps_name_and_stored_selling_points", kNameOnlyWithPoints, std::nullopt,
                    std::nullopt, false,
                    {q("竹制砧板"), kDefaultSubtitle, q(" 天然竹材 "), kNewProductOffer, kLearnMore}, "minimal"},
        PrefillCase{"name_only_product_without_selling_points", kNameOnly, std::nullopt, std::nullopt, false,
                    {q(" 竹制砧板 "), kDefaultSubtitle, kDefaultSellingPoint, kNewProductOffer, kLearnMore}, "minimal"},
        PrefillCase{"no_product_no_plan", std::nullopt, std::nullopt, std::nullopt, false,
                    {kDefaultTitle, kDefaultSubtitle, kDefaultSellingPoint, kNewProductOffer, kLearnMore}, "minimal"},
        PrefillCase{"poster_copy_plan_sets_cta_and_direction", kNamedProduct,
                    posterPlan(" 小红书海报文案 ", "lifestyle"), R"({"poster_type":"promotion"})", false,
                    {q("夏日清凉"), q("一口冰爽"), q("第二件半价"), q("双11"), q("第二件半价")}, "lifestyle"},
        PrefillCase{"other_style_keeps_default_cta_and_direction", kNamedProduct,
                    posterPlan("小红书笔记", "lifestyle"), R"({"poster_type":"promotion"})", false,
                    {q("夏日清凉"), q("一口冰爽"), q("第二件半价"), q("双11"), kBuyNow}, "minimal"},
        PrefillCase{"style_must_end_with_poster_copy", std::nullopt, posterPlan("海报文案草稿", "lifestyle"),
                    std::nullopt, false,
                    {q("夏日清凉"), q("一口冰爽"), q("第二件半价"), kNewProductOffer, kLearnMore}, "minimal"},
        PrefillCase{"plan_without_style_is_no_poster_plan", std::nullopt,
                    plan(nullptr, "future", nullptr, nullptr, nullptr, "马上下单"),
                    std::nullopt, false,
                    {kDefaultTitle, kDefaultSubtitle, q("马上下单"), kNewProductOffer, kLearnMore}, "minimal"},
        PrefillCase{"unknown_plan_direction_leaves_current", std::nullopt, posterPlan("海报文案", "bogus"),
                    std::nullopt, false,
                    {q("夏日清凉"), q("一口冰爽"), q("第二件半价"), kNewProductOffer, q("第二件半价")}, "minimal"},
        PrefillCase{"reset_wins_over_plan_direction", std::nullopt, posterPlan("海报文案", "lifestyle"), std::nullopt,
                    true, {q("夏日清凉"), q("一口冰爽"), q("第二件半价"), kNewProductOffer, q("第二件半价")}, "random"},
        PrefillCase{"reset_without_plan", kNameOnly, std::nullopt, std::nullopt, true,
                    {q(" 竹制砧板 "), kDefaultSubtitle, kDefaultSellingPoint, kNewProductOffer, kLearnMore}, "random"},
        PrefillCase{"poster_copy_beats_short_copy", kNamedProduct,
                    plan("海报文案", nullptr, nullptr, nullptr, " 双层真空 ", " 买一送一 "),
                    R"({"poster_type":"campaign"})", false,
                    {q("Kestrel 保温杯"), kDefaultSubtitle, q("双层真空"), q("双11"), q("买一送一")}, "minimal"},
        PrefillCase{"blank_plan_texts_fall_back", kNamedProduct,
                    plan("海报文案", "natural", "   ", "", " \n ", "\t"),
                    R"({"poster_type":"promotion"})", false,
                    {q("Kestrel 保温杯"), kDefaultSubtitle, q("  316 不锈钢\n长效保温 "), q("双11"), kBuyNow},
                    "natural"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Building the canvas schema

const PosterCopy kCopy{q("夏日清凉"), q("一口冰爽"), q("双层真空"), q("双11"), q("立即抢购")};

// The schema starts as a copy of the layout, and the editor's values are then written over it. A
// key the layout already has gets a new value at its old position; the others are appended.
TEST(CanvasSchemaBuild, LayoutKeysFirstAndOverwrittenKeysKeepTheirPlace) {
    const StudioPosterTemplate tpl = posterTemplate(
        R"({"poster_type":"promotion","title":"旧标题","background":{"color":"#fff","layers":[1,2]},"cta":5})");
    const Json schema = buildCanvasSchema(&tpl, kCopy, q("lifestyle"), q("asset-9"));

    // The first four keys stand as in the layout, although title and cta were replaced and cta was
    // a number before. The five the layout lacks follow in the editor's fixed order.
    EXPECT_EQ(keysOf(schema), (std::vector<std::string>{"poster_type", "title", "background", "cta", "subtitle",
                                                        "selling_point", "price", "visual_direction", "asset_id"}));
    EXPECT_EQ(schema["poster_type"], "promotion");
    // Layout values the editor does not know must survive with their nested content, or saving a
    // poster would lose part of its template.
    EXPECT_EQ(schema["background"], Json::parse(R"({"color":"#fff","layers":[1,2]})"));
    EXPECT_EQ(schema["title"], "夏日清凉");
    EXPECT_EQ(schema["cta"], "立即抢购");
    EXPECT_EQ(schema["visual_direction"], "lifestyle");
    EXPECT_EQ(schema["asset_id"], "asset-9");
    // The template itself is left as it was.
    EXPECT_EQ(tpl.layout["title"], "旧标题");
}

TEST(CanvasSchemaBuild, WithoutTemplateHoldsOnlyTheSevenKeys) {
    const Json schema = buildCanvasSchema(nullptr, kCopy, q("random"), std::nullopt);
    // Without a layout there is no poster_type key: the builder adds none of its own.
    EXPECT_EQ(keysOf(schema), (std::vector<std::string>{"title", "subtitle", "selling_point", "price", "cta",
                                                        "visual_direction", "asset_id"}));
    // The key must be present with a null value, not left out. This check has to come first and
    // stop the test, because reading a missing key of a const object with [] is undefined in
    // nlohmann's library.
    ASSERT_TRUE(schema.contains("asset_id"));
    EXPECT_TRUE(schema["asset_id"].is_null());
}

TEST(CanvasSchemaBuild, TrimsOuterWhiteSpaceOnly) {
    const PosterCopy copy{q("  夏日\n清凉\t"), q("\n一口 冰爽 "), q("\u3000双层真空\u3000"), q(" "), q(" 立即 抢购 ")};
    const Json schema = buildCanvasSchema(nullptr, copy, q("minimal"), q("a1"));
    EXPECT_EQ(schema["title"], "夏日\n清凉");
    EXPECT_EQ(schema["subtitle"], "一口 冰爽");
    EXPECT_EQ(schema["selling_point"], "双层真空");
    EXPECT_EQ(schema["price"], "");
    EXPECT_EQ(schema["cta"], "立即 抢购");
}

// ---------------------------------------------------------------------------------------------
// Applying a stored schema

struct ApplyCase {
    const char* name;
    const char* schema;
    // Copy, visual direction and asset id, in that order; an empty last brace means no asset.
    AppliedSchema expected;
};
inline void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class CanvasSchemaApply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(CanvasSchemaApply, ReadsEditorState) {
    EXPECT_EQ(applyCanvasSchema(Json::parse(GetParam().schema)), GetParam().expected);
}

// Missing and null are treated alike: the texts become empty, the direction "random", the asset
// none. Only the call to action has a default text, and an explicit "" overrides it, so a user's
// cleared field stays cleared. " lifestyle" is not trimmed, so it is unknown and reads as
// "random". Unknown keys are skipped without a look inside: the number under "title" in "layers"
// does no harm.
INSTANTIATE_TEST_SUITE_P(
    Schemas, CanvasSchemaApply,
    ::testing::Values(
        ApplyCase{"full",
                  R"({"title":"T","subtitle":"S","selling_point":"P","price":"¥99","cta":"买","visual_direction":"future","asset_id":"a1"})",
                  {{q("T"), q("S"), q("P"), q("¥99"), q("买")}, q("future"), q("a1")}},
        ApplyCase{"empty_object", "{}", {{QString(), QString(), QString(), QString(), kLearnMore}, q("random"), {}}},
        ApplyCase{"nulls_are_missing",
                  R"({"title":null,"subtitle":null,"selling_point":null,"price":null,"cta":null,"visual_direction":null,"asset_id":null})",
                  {{QString(), QString(), QString(), QString(), kLearnMore}, q("random"), {}}},
        ApplyCase{"empty_cta_stays_empty", R"({"cta":""})",
                  {{QString(), QString(), QString(), QString(), QString()}, q("random"), {}}},
        ApplyCase{"unknown_direction_is_random", R"({"title":"T","visual_direction":"bogus"})",
                  {{q("T"), QString(), QString(), QString(), kLearnMore}, q("random"), {}}},
        ApplyCase{"direction_is_not_trimmed", R"({"visual_direction":" lifestyle"})",
                  {{QString(), QString(), QString(), QString(), kLearnMore}, q("random"), {}}},
        ApplyCase{"extra_keys_ignored",
                  R"({"poster_type":"campaign","width":1080,"layers":[{"title":3}],"subtitle":"S","visual_direction":"natural"})",
                  {{QString(), q("S"), QString(), QString(), kLearnMore}, q("natural"), {}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadSchemaCase {
    const char* name;
    const char* schema;
    const char* key;  // named in the message; nullptr when the whole value is wrong
};
inline void PrintTo(const BadSchemaCase& c, std::ostream* os) { *os << c.name; }

class CanvasSchemaRejects : public ::testing::TestWithParam<BadSchemaCase> {};

TEST_P(CanvasSchemaRejects, WithDecodingError) {
    const BadSchemaCase& c = GetParam();
    // A plain try block gives access to the message, which EXPECT_THROW would not. An exception of
    // another type is not caught here and reaches googletest, which reports it as a failure.
    try {
        (void)applyCanvasSchema(Json::parse(c.schema));
        // FAIL returns from the test body, so this line is reached only when the schema was
        // wrongly accepted.
        FAIL() << "no error";
    } catch (const DecodingError& e) {
        // When the schema is not an object there is no key to name, so only the kind of error is
        // checked.
        if (c.key) {
            EXPECT_TRUE(e.message().contains(q(c.key))) << e.message().toStdString();
        }
    }
}

// A value of the wrong type is an error, unlike null or an unknown direction, which fall back.
// Nothing is converted: 42 is no asset id and 1.5 no selling point. One bad field refuses the
// whole schema, even with a good "cta" beside it.
INSTANTIATE_TEST_SUITE_P(
    Schemas, CanvasSchemaRejects,
    ::testing::Values(BadSchemaCase{"number_title", R"({"title":1,"cta":"买"})", "title"},
                      BadSchemaCase{"number_asset_id", R"({"title":"T","asset_id":42})", "asset_id"},
                      BadSchemaCase{"array_direction", R"({"visual_direction":["random"]})", "visual_direction"},
                      BadSchemaCase{"bool_cta", R"({"cta":true})", "cta"},
                      BadSchemaCase{"object_price", R"({"price":{"value":99}})", "price"},
                      BadSchemaCase{"array_subtitle", R"({"subtitle":[]})", "subtitle"},
                      BadSchemaCase{"number_selling_point", R"({"selling_point":1.5})", "selling_point"},
                      BadSchemaCase{"array_schema", R"([{"title":"T"}])", nullptr},
                      BadSchemaCase{"null_schema", "null", nullptr},
                      BadSchemaCase{"text_schema", R"("title")", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundTripCase {
    const char* name;
    const char* layout;
    // Must have no outer white space, since building trims it and the comparison would then fail.
    PosterCopy copy;
    // Must be one of the known keys, as others read back as "random".
    const char* direction;
    std::optional<QString> assetId;
};
inline void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class CanvasSchemaRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CanvasSchemaRoundTrip, GivesBackWhatWasBuilt) {
    const RoundTripCase& c = GetParam();
    const StudioPosterTemplate tpl = posterTemplate(c.layout);
    // The schema goes through text and back, so line breaks, quotes and Chinese characters pass
    // through escaping and decoding as well.
    const Json stored = parseJson(dumpJson(buildCanvasSchema(&tpl, c.copy, q(c.direction), c.assetId)));
    const AppliedSchema applied = applyCanvasSchema(stored);
    EXPECT_EQ(applied.copy, c.copy);
    EXPECT_EQ(applied.visualDirection, q(c.direction));
    EXPECT_EQ(applied.assetId, c.assetId);
}

// With empty_texts the call to action is stored as "" and so comes back empty, not as the default.
// In the last case a title of 7 or an asset_id of 3 left over from the layout would make
// applyCanvasSchema throw. A missing asset travels as null and returns as absent.
INSTANTIATE_TEST_SUITE_P(
    Copies, CanvasSchemaRoundTrip,
    ::testing::Values(RoundTripCase{"full", R"({"poster_type":"promotion"})", kCopy, "brand_stage", q("asset-1")},
                      RoundTripCase{"inner_line_breaks_and_no_asset", "{}",
                                    {q("夏日\n清凉"), q("一口 冰爽"), q("P"), q("¥ 99"), q("立即了解")}, "random",
                                    std::nullopt},
                      RoundTripCase{"empty_texts", "{}", {}, "future", q("a")},
                      // Layout values of another type under the editor's keys are replaced, so the
                      // schema still reads back.
                      RoundTripCase{"layout_collides_with_editor_keys",
                                    R"({"title":7,"cta":{"x":1},"asset_id":3,"visual_direction":[1]})", kCopy,
                                    "natural", q("asset-2")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Reference images and generated posters

TEST(ReferenceAssets, KeepsAddressedOriginalsCutoutsAndWhiteBackgroundsInOrder) {
    // Of nine materials four remain. The empty and the unset address drop c-empty and w-none, the
    // kind drops p1 and logo, and O2 goes because the kind is matched with case. The rest keep
    // their list order and are not grouped by kind.
    const QList<StudioAsset> materials{
        asset("o1", "original"),           asset("c-empty", "cutout", ""), asset("p1", "poster"),
        asset("w-none", "white_bg", std::nullopt), asset("w1", "white_bg"),  asset("logo", "logo"),
        asset("c1", "cutout"),             asset("O2", "ORIGINAL"),        asset("o3", "original"),
    };
    EXPECT_EQ(ids(referenceAssets(materials)), ids({"o1", "w1", "c1", "o3"}));
    EXPECT_TRUE(referenceAssets({}).isEmpty());
}

TEST(GeneratedPosterAssets, KeepsPostersInOrderWhateverTheirAddress) {
    // Unlike reference images, posters stay in the list with an unset address (p2) or an empty one
    // (p3).
    const QList<StudioAsset> materials{asset("o1", "original"), asset("p1", "poster"),
                                       asset("p2", "poster", std::nullopt), asset("c1", "cutout"),
                                       asset("p3", "poster", "")};
    EXPECT_EQ(ids(generatedPosterAssets(materials)), ids({"p1", "p2", "p3"}));
}

struct PreferredCase {
    const char* name;
    QList<StudioAsset> references;
    // Handed to the picker as they are, without the filter of referenceAssets, which is how kinds
    // such as "logo" get in.
    std::optional<const char*> expected;
};
inline void PrintTo(const PreferredCase& c, std::ostream* os) { *os << c.name; }

class PreferredReference : public ::testing::TestWithParam<PreferredCase> {};

TEST_P(PreferredReference, PicksByKind) {
    const auto picked = preferredReferenceAsset(GetParam().references);
    // Must stop the test on a mismatch, since the comparison below dereferences the expected id.
    ASSERT_EQ(picked.has_value(), GetParam().expected.has_value());
    if (picked) {
        EXPECT_EQ(picked->id, q(*GetParam().expected));
    }
}

// The ranking is cutout, white_bg, original, then whatever comes first. Kind beats position: c1
// wins from third place. Within a kind the earlier asset wins, so c1 goes before c2 and o1 before
// o2.
INSTANTIATE_TEST_SUITE_P(
    Lists, PreferredReference,
    ::testing::Values(
        PreferredCase{"none", {}, std::nullopt},
        PreferredCase{"white_bg_after_original", {asset("o1", "original"), asset("w1", "white_bg")}, "w1"},
        PreferredCase{"first_cutout_beats_everything",
                      {asset("o1", "original"), asset("w1", "white_bg"), asset("c1", "cutout"), asset("c2", "cutout")},
                      "c1"},
        PreferredCase{"first_original", {asset("o1", "original"), asset("o2", "original")}, "o1"},
        PreferredCase{"original_beats_other_kinds", {asset("x1", "logo"), asset("o1", "original")}, "o1"},
        PreferredCase{"first_of_other_kinds", {asset("x1", "logo"), asset("x2", "poster")}, "x1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectedReference, KeepsAStillListedChoiceElseFallsBackToPreferred) {
    const QList<StudioAsset> materials{asset("o1", "original"), asset("c-empty", "cutout", ""),
                                       asset("w1", "white_bg"), asset("o2", "original")};
    // The filter leaves o1, w1 and o2. With the only cutout gone, the white background w1 is the
    // preferred one, which is why each fallback below expects it.
    const QList<StudioAsset> references = referenceAssets(materials);

    // o2 ranks below w1, so getting it back shows that a listed choice is kept over the preferred
    // asset.
    EXPECT_EQ(selectedReferenceAsset(references, q("o2"))->id, q("o2"));
    EXPECT_EQ(selectedReferenceAsset(references, q("gone"))->id, q("w1"));
    // A cutout without an address is no reference, even when it was the choice.
    EXPECT_EQ(selectedReferenceAsset(references, q("c-empty"))->id, q("w1"));
    EXPECT_EQ(selectedReferenceAsset(references, std::nullopt)->id, q("w1"));
    // With nothing to choose from there is no fallback either, even if an id was selected before.
    EXPECT_FALSE(selectedReferenceAsset({}, q("o1")).has_value());
}

// ---------------------------------------------------------------------------------------------
// Draft name

TEST(PosterDraftName, DisplayNameDashTemplateName) {
    // The first part is the product_name when there is one, else the name, joined to the template
    // name by a dash without spaces.
    const StudioPosterTemplate tpl = posterTemplate("{}", "大促海报");
    EXPECT_EQ(posterDraftName(kNamedProduct, tpl), q("Kestrel 保温杯-大促海报"));
    EXPECT_EQ(posterDraftName(kNameOnlyWithPoints, tpl), q("竹制砧板-大促海报"));
}

}  // namespace
}  // namespace kestrova
