/*
 * Checks the rules behind generating product images: how many images are made, what they cost and
 * how long they take, which assets and product facts go along, and how results and references are
 * grouped for display. Small builders turn UTF-8 literals into the Qt values the rules take, so a
 * test can state input and expected output side by side. Rules with many edge cases run from
 * tables: a case struct feeds a TEST_P body, and its name field becomes the test name. The tests
 * share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/domain/product_image_settings.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// Decodes explicitly as UTF-8, because the expected labels and group names contain Chinese text.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Keeps the order and any duplicates of the entries, so comparing with the result checks a rule's
// ordering as well as its content.
QStringList texts(std::initializer_list<const char*> entries) {
    QStringList list;
    for (const char* entry : entries) list.append(q(entry));
    return list;
}

// Entries stay in the order given, and zero counts are kept as entries of their own. The
// adjustment cases depend on both: an absent type and a type at 0 are different inputs.
OutputCounts counts(std::initializer_list<std::pair<const char*, std::int64_t>> entries) {
    OutputCounts list;
    for (const auto& [type, count] : entries) list.append({q(type), count});
    return list;
}

StudioAsset asset(const char* id, const char* fileName = "") {
    StudioAsset a;
    a.id = q(id);
    a.file_name = q(fileName);
    return a;
}

// Mind the order of the two trailing numbers: detail_sequence comes first, creative_order second.
// Passing {} leaves a key unset, which is not the same as 0 when results are sorted.
StudioAsset resultAsset(const char* id, std::optional<QString> group,
                        std::optional<std::int64_t> sequence = {}, std::optional<std::int64_t> order = {}) {
    StudioAsset a = asset(id);
    a.creative_group = std::move(group);
    a.detail_sequence = sequence;
    a.creative_order = order;
    return a;
}

// Reduces assets to their ids, so one assertion covers both which assets came back and in what
// order, and a failure prints readable text.
QStringList ids(const QList<StudioAsset>& assets) {
    QStringList list;
    for (const StudioAsset& a : assets) list.append(a.id);
    return list;
}

StudioProject project(const char* id) {
    StudioProject p;
    p.id = q(id);
    return p;
}

// ---- counts, cost and estimates ----

TEST(OutputCountRules, DetailSetAlwaysMakesOneStoryImage) {
    // The working counts are what the user has set, 3 + 2 = 5 images. For DETAIL_SET they are
    // replaced by a single DETAIL_STORY, while COVER passes them through unchanged.
    const OutputCounts working = counts({{"MAIN_VISUAL", 3}, {"SELLING_POINT", 2}});
    EXPECT_EQ(effectiveOutputCounts(q("DETAIL_SET"), working), counts({{"DETAIL_STORY", 1}}));
    EXPECT_EQ(effectiveOutputCounts(q("COVER"), working), working);
    EXPECT_EQ(totalOutputCount(working), 5);
    // Each image costs 9, so 5 images cost 45.
    EXPECT_EQ(generationCost(totalOutputCount(working)), 45);
    EXPECT_EQ(countOf(working, q("SELLING_POINT")), 2);
    // A type with no entry counts as 0 instead of being an error.
    EXPECT_EQ(countOf(working, q("DETAIL_STORY")), 0);
}

struct EstimateCase {
    const char* name;
    QString package;
    // Counts before the package is applied; the test body derives the effective ones from them.
    OutputCounts working;
    const char* label;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. With it a failing case is reported by name and not as a dump of bytes.
inline void PrintTo(const EstimateCase& c, std::ostream* os) {
    *os << c.name;
}

class GenerationEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(GenerationEstimate, LabelFromEffectiveCounts) {
    const auto& c = GetParam();
    // Runs the counts through effectiveOutputCounts first, which is why the DETAIL_SET rows get
    // the label of one story image whatever their working counts say.
    EXPECT_EQ(estimatedGenerationTimeLabel(effectiveOutputCounts(c.package, c.working)), q(c.label));
}

// The range is built from the summed seconds of all images. Twelve at 70 s make 840 s; 1.3 times
// that is 1092 s or 18.2 minutes, and the upper bound rounds up to 19. Ten at 60 s make 600 s,
// whose upper bound is 780 s, exactly 13 minutes. Both bounds stop at 99, and equal bounds
// collapse into one number. If the effective total is zero, a prompt to choose images replaces the
// time, but DETAIL_SET still has its one image to estimate.
const EstimateCase kEstimateCases[] = {
    {"default_cover", q("COVER"), defaultOutputCounts(), "约 1\u20132 分钟"},
    {"top_carousel_150_seconds", q("TOP_CAROUSEL"),
     counts({{"WHITE_BACKGROUND", 1}, {"MAIN_VISUAL", 1}, {"LIFESTYLE_SCENE", 1}}), "约 2\u20134 分钟"},
    {"twelve_of_a_70_second_type", q("COVER"), counts({{"SELLING_POINT", 12}}), "约 11\u201319 分钟"},
    // 600 s is exactly 13 minutes at the upper bound: rounding up must not make it 14.
    {"exact_whole_minutes_do_not_round_up", q("COVER"), counts({{"LIFESTYLE_SCENE", 10}}),
     "约 8\u201313 分钟"},
    {"same_bound_reads_one_number", q("COVER"), counts({{"WHITE_BACKGROUND", 1}}), "约 1 分钟"},
    {"unknown_type_counts_55_seconds", q("COVER"), counts({{"POSTER", 1}}), "约 1\u20132 分钟"},
    {"upper_bound_capped_at_99", q("COVER"), counts({{"SELLING_POINT", 100}}), "约 88\u201399 分钟"},
    {"both_bounds_capped", q("COVER"), counts({{"SELLING_POINT", 1000}}), "约 99 分钟"},
    {"nothing_chosen", q("COVER"), counts({{"MAIN_VISUAL", 0}, {"SMART_MATCH", 0}}), "待选择图片"},
    {"empty_counts", q("COVER"), {}, "待选择图片"},
    {"detail_set_ignores_working_counts", q("DETAIL_SET"), counts({{"MAIN_VISUAL", 3}}), "约 1\u20132 分钟"},
    {"detail_set_with_nothing_chosen", q("DETAIL_SET"), {}, "约 1\u20132 分钟"},
};

// The lambda supplies the test names, so each name in the table must be unique and consist of
// letters, digits and underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Counts, GenerationEstimate, ::testing::ValuesIn(kEstimateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may reuse the fixture's name here, because the parameterised cases are registered
// under the Counts/ prefix and so form a separate suite.
TEST(GenerationEstimate, DetailSetCostsOneImage) {
    const OutputCounts effective = effectiveOutputCounts(q("DETAIL_SET"), counts({{"MAIN_VISUAL", 3}}));
    EXPECT_EQ(totalOutputCount(effective), 1);
    EXPECT_EQ(generationCost(totalOutputCount(effective)), 9);
}

struct AdjustCase {
    const char* name;
    const char* package;
    OutputCounts working;
    const char* type;
    int delta;
    // Tells a refused step apart from a pointless one: limitReached means a maximum blocked the
    // increase, unchanged means there was nothing to do.
    CountChange result;
    OutputCounts after;
};
inline void PrintTo(const AdjustCase& c, std::ostream* os) {
    *os << c.name;
}

class CountAdjustment : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(CountAdjustment, StepsWithinTheLimits) {
    const auto& c = GetParam();
    // adjustOutputCount edits the list it is given, so it works on a copy of the const parameter.
    // Comparing that copy afterwards proves that a refused step leaves the counts as they were.
    OutputCounts working = c.working;
    EXPECT_EQ(adjustOutputCount(working, q(c.package), q(c.type), c.delta), c.result);
    EXPECT_EQ(working, c.after);
}

// Two limits apply to an increase: 12 for one type and 20 in total. With 12 + 7 = 19 one more is
// allowed, with 12 + 8 = 20 it is refused, even for a type still at zero. A decrease is not held
// back by the total and stops at 0. A step that changes nothing must not append an entry for an
// absent type, whereas a successful plus appends it at the end.
const AdjustCase kAdjustCases[] = {
    {"plus_one", "COVER", counts({{"MAIN_VISUAL", 1}, {"LIFESTYLE_SCENE", 0}}), "LIFESTYLE_SCENE", 1,
     CountChange::changed, counts({{"MAIN_VISUAL", 1}, {"LIFESTYLE_SCENE", 1}})},
    {"minus_one", "COVER", counts({{"MAIN_VISUAL", 2}}), "MAIN_VISUAL", -1, CountChange::changed,
     counts({{"MAIN_VISUAL", 1}})},
    {"minus_at_zero", "COVER", counts({{"MAIN_VISUAL", 1}, {"LIFESTYLE_SCENE", 0}}), "LIFESTYLE_SCENE", -1,
     CountChange::unchanged, counts({{"MAIN_VISUAL", 1}, {"LIFESTYLE_SCENE", 0}})},
    {"minus_of_absent_type_adds_nothing", "COVER", counts({{"MAIN_VISUAL", 1}}), "SMART_MATCH", -1,
     CountChange::unchanged, counts({{"MAIN_VISUAL", 1}})},
    {"plus_appends_absent_type", "COVER", counts({{"MAIN_VISUAL", 1}}), "SMART_MATCH", 1,
     CountChange::changed, counts({{"MAIN_VISUAL", 1}, {"SMART_MATCH", 1}})},
    {"type_at_twelve", "COVER", counts({{"MAIN_VISUAL", 12}}), "MAIN_VISUAL", 1, CountChange::limitReached,
     counts({{"MAIN_VISUAL", 12}})},
    {"nineteen_may_become_twenty", "COVER", counts({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 7}}), "SMART_MATCH",
     1, CountChange::changed, counts({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 8}})},
    {"total_at_twenty", "COVER", counts({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 8}}), "SELLING_POINT", 1,
     CountChange::limitReached, counts({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 8}})},
    {"minus_allowed_at_twenty", "COVER", counts({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 8}}), "MAIN_VISUAL", -1,
     CountChange::changed, counts({{"MAIN_VISUAL", 11}, {"SMART_MATCH", 8}})},
    // Under DETAIL_SET only one image is made, so the total limit looks at that one.
    {"detail_set_checks_effective_total", "DETAIL_SET", counts({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 8}}),
     "SMART_MATCH", 1, CountChange::changed, counts({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 9}})},
    {"detail_set_keeps_type_limit", "DETAIL_SET", counts({{"MAIN_VISUAL", 12}}), "MAIN_VISUAL", 1,
     CountChange::limitReached, counts({{"MAIN_VISUAL", 12}})},
    {"zero_step", "COVER", counts({{"MAIN_VISUAL", 1}}), "SMART_MATCH", 0, CountChange::unchanged,
     counts({{"MAIN_VISUAL", 1}})},
};

INSTANTIATE_TEST_SUITE_P(Steps, CountAdjustment, ::testing::ValuesIn(kAdjustCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second argument is the upper bound, so the same 100 is shown as 99 when the caller passes
// 99. Negative progress becomes 0.
TEST(Progress, ClampedToTheShownRange) {
    EXPECT_EQ(clampedProgress(-5, 99), 0);
    EXPECT_EQ(clampedProgress(42, 99), 42);
    EXPECT_EQ(clampedProgress(100, 99), 99);
    EXPECT_EQ(clampedProgress(150, 100), 100);
}

// A negative wait, such as clocks that disagree can produce, reads like a fresh submission. Longer
// waits stay in seconds: 125 is not split into minutes.
TEST(WaitedText, JustSubmittedUntilOneSecond) {
    EXPECT_EQ(waitedText(-3), q("刚刚提交"));
    EXPECT_EQ(waitedText(0), q("刚刚提交"));
    EXPECT_EQ(waitedText(1), q("已等待 1s"));
    EXPECT_EQ(waitedText(125), q("已等待 125s"));
}

// ---- names and selection ----

struct TitleCase {
    const char* name;
    const char* fileName;
    const char* title;
};
inline void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

class AssetTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(AssetTitle, LastExtensionDropped) {
    EXPECT_EQ(displayAssetTitle(q(GetParam().fileName)), q(GetParam().title));
}

// The cut is made at the last dot, so "a.b.c" becomes "a.b". A dot in first position does not
// start an extension, otherwise ".hidden" would end up with an empty title. A trailing dot is
// removed although nothing follows it.
INSTANTIATE_TEST_SUITE_P(Names, AssetTitle,
                         ::testing::Values(TitleCase{"extension", "主图.png", "主图"},
                                           TitleCase{"hidden_file", ".hidden", ".hidden"},
                                           TitleCase{"several_dots", "a.b.c", "a.b"},
                                           TitleCase{"no_dot", "noext", "noext"},
                                           TitleCase{"trailing_dot", "草稿.", "草稿"},
                                           TitleCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The latest job's results are a fallback for a project without results of its own. Once the
// project has some, they replace the job's assets and are not merged with them, so j1 disappears.
TEST(ResultAssets, ProjectResultsThenLatestJobs) {
    StudioImageProject p;
    p.latest_job = StudioImageJob{};
    p.latest_job->result_assets = {asset("j1")};
    EXPECT_EQ(ids(visibleResultAssets(p)), texts({"j1"}));
    p.result_assets = {asset("r1"), asset("r2")};
    EXPECT_EQ(ids(visibleResultAssets(p)), texts({"r1", "r2"}));
    p.result_assets.clear();
    p.latest_job.reset();
    EXPECT_TRUE(visibleResultAssets(p).isEmpty());
    EXPECT_TRUE(visibleResultAssets(std::nullopt).isEmpty());
}

// Active means PENDING or PROCESSING, compared with case: lower-case "processing" does not count,
// nor does an empty status. A project without a job and a missing project both give no active job.
TEST(ResultAssets, ActiveJobOnlyWhileRunning) {
    StudioImageProject p;
    EXPECT_FALSE(activeImageJob(p));
    EXPECT_FALSE(activeImageJob(std::nullopt));
    p.latest_job = StudioImageJob{};
    for (const char* status : {"PENDING", "PROCESSING"}) {
        p.latest_job->status = q(status);
        // Asserted rather than expected, because the next line dereferences the result.
        ASSERT_TRUE(activeImageJob(p)) << status;
        EXPECT_EQ(activeImageJob(p)->status, q(status));
    }
    for (const char* status : {"SUCCESS", "FAILED", "CANCELLED", "", "processing"}) {
        p.latest_job->status = q(status);
        EXPECT_FALSE(activeImageJob(p)) << status;
    }
}

// ---- visual materials ----

TEST(VisualMaterialLibrary, MergedByIdThenSortedByCodeUnits) {
    // Both copies of m1 share id and file name and differ in public_url alone, which shows
    // afterwards which copy survived the merge.
    StudioAsset oldCopy = asset("m1", "same.png");
    oldCopy.public_url = q("/old");
    StudioAsset newCopy = asset("m1", "same.png");
    newCopy.public_url = q("/new");
    const QList<StudioAsset> materials{oldCopy, asset("m2", "same.png"), asset("m3", "主图.png"),
                                       asset("m4", "a.png")};
    const QList<StudioAsset> results{newCopy, asset("r1", "B.png"), asset("r2", "z.png")};

    const QList<StudioAsset> library = visualMaterialLibrary(materials, results);
    // Upper case before lower case, Latin before CJK; the replaced m1 keeps its place before m2.
    EXPECT_EQ(ids(library), texts({"r1", "m4", "m1", "m2", "r2", "m3"}));
    // The copy from the results wins over the one in the materials, though it takes over the older
    // one's position.
    EXPECT_EQ(library[2].public_url, q("/new"));
}

// The astral asset is passed second, so plain merge order or a sort by code point would leave it
// last. Only a comparison of UTF-16 units moves it to the front.
TEST(VisualMaterialLibrary, ComparesUtf16CodeUnitsNotCodePoints) {
    // U+20000 is stored as surrogates (0xD840…), below U+FF61 by code unit but above it by code point.
    const QList<StudioAsset> library =
        visualMaterialLibrary({asset("halfwidth", "\uFF61.png")}, {asset("astral", "\U00020000.png")});
    EXPECT_EQ(ids(library), texts({"astral", "halfwidth"}));
}

// The ids follow the order of ticking, not that of the library, and stop after three.
TEST(CompositionAssets, TickedLibraryEntriesFirstThree) {
    const QList<StudioAsset> library{asset("a"), asset("b"), asset("c"), asset("d")};
    EXPECT_EQ(compositionAssetIdsToSend(texts({"d", "b", "a", "c"}), library, false), texts({"d", "b", "a"}));
    // Ids no longer in the library are dropped before the limit is applied. Cutting to three first
    // would leave "gone", "c", "gone2" and so send c alone.
    EXPECT_EQ(compositionAssetIdsToSend(texts({"gone", "c", "gone2", "a", "d"}), library, false),
              texts({"c", "a", "d"}));
    EXPECT_EQ(compositionAssetIdsToSend(texts({"a"}), library, false), texts({"a"}));
    // With the flag set nothing is sent, even though both ids exist.
    EXPECT_TRUE(compositionAssetIdsToSend(texts({"a", "b"}), library, true).isEmpty());
    EXPECT_TRUE(compositionAssetIdsToSend(texts({"a"}), {}, false).isEmpty());
}

struct LogoCase {
    const char* name;
    // Empty when no logo was chosen; otherwise an id that may or may not still be among the logos.
    std::optional<QString> chosen;
    const char* package;
    bool white;
    bool sent;
};
inline void PrintTo(const LogoCase& c, std::ostream* os) {
    *os << c.name;
}

class BrandLogo : public ::testing::TestWithParam<LogoCase> {};

TEST_P(BrandLogo, SentOnlyWhenItStillApplies) {
    const auto& c = GetParam();
    const QList<StudioAsset> logos{asset("logo1"), asset("logo2")};
    // When the logo applies, the chosen id must come back unchanged; in the other cases the result
    // is nullopt, not an empty string.
    EXPECT_EQ(brandLogoToSend(c.chosen, q(c.package), c.white, logos), c.sent ? c.chosen : std::nullopt);
}

// Three conditions must hold together: a known package, no white background, and an id that is
// still in the list. The three rejected rows with a chosen logo each break exactly one of them.
INSTANTIATE_TEST_SUITE_P(Choices, BrandLogo,
                         ::testing::Values(LogoCase{"cover", q("logo2"), "COVER", false, true},
                                           LogoCase{"detail_set", q("logo1"), "DETAIL_SET", false, true},
                                           LogoCase{"top_carousel", q("logo1"), "TOP_CAROUSEL", false, true},
                                           LogoCase{"white_background", q("logo1"), "COVER", true, false},
                                           LogoCase{"other_package", q("logo1"), "POSTER", false, false},
                                           LogoCase{"logo_deleted", q("logo9"), "COVER", false, false},
                                           LogoCase{"none_chosen", std::nullopt, "COVER", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- product context ----

StudioProject productWithFacts() {
    StudioProject p = project("p1");
    p.brand = q("山野");
    // Blank text in a record field counts as missing, so selling_points must not be offered.
    p.selling_points = q("  ");
    p.usage_scenario = q("露营");
    // Mixes values that count with values that do not. The number 0, false and an empty object
    // count as present; null, blank text, an empty list and a list of blanks do not. The entries
    // for brand and target_audience check that record fields are not filled from here, and
    // unknown_fact that an unlisted key is skipped.
    p.raw_data = Json::parse(R"({
        "awards": "金奖",
        "brand": "ignored for the record field",
        "target_audience": "ignored too",
        "material_or_ingredient": ["", "  ", null],
        "product_story": 0,
        "origin_traceability": {},
        "production_process": [" ", "手工"],
        "packaging_contents": "   ",
        "certificates": [],
        "test_reports": null,
        "brand_logo": false,
        "standard_colors": ["#C81E1E"],
        "unknown_fact": "x"
    })");
    return p;
}

TEST(ProductContext, OfferedFromRecordAndRawDataInTableOrder) {
    EXPECT_TRUE(availableProductContextFields(nullptr).isEmpty());
    const StudioProject product = productWithFacts();
    // The order comes from the rules' own table: awards stands first in the JSON yet last here.
    EXPECT_EQ(availableProductContextFields(&product),
              texts({"brand", "usage_scenario", "product_story", "origin_traceability", "production_process",
                     "brand_logo", "standard_colors", "awards"}));

    StudioProject bare = project("p2");
    EXPECT_TRUE(availableProductContextFields(&bare).isEmpty());
    // The raw selling_points is ignored because that field is read from the record, while the list
    // qualifies as it contains text.
    bare.raw_data = Json::parse(R"({"material_or_ingredient":["棉",5],"selling_points":"raw only"})");
    bare.target_audience = q("学生");
    EXPECT_EQ(availableProductContextFields(&bare), texts({"material_or_ingredient", "target_audience"}));
}

struct ValueCase {
    const char* name;
    const char* json;
    bool holds;
};
inline void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class ProductContextValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ProductContextValue, HoldsWhenSomeTextRemains) {
    EXPECT_EQ(hasProductContextValue(Json::parse(GetParam().json)), GetParam().holds);
}

// Emptiness is judged by remaining text, not by truthiness, so 0 and false hold a value. A list
// holds one as soon as a single element does: [" ", 0] passes because of the number, [null] fails.
// An object passes even when empty.
INSTANTIATE_TEST_SUITE_P(
    Values, ProductContextValue,
    ::testing::Values(ValueCase{"null", "null", false}, ValueCase{"empty_text", R"("")", false},
                      ValueCase{"blank_text", R"(" \n ")", false}, ValueCase{"text", R"(" 棉 ")", true},
                      ValueCase{"zero", "0", true}, ValueCase{"false", "false", true},
                      ValueCase{"empty_list", "[]", false}, ValueCase{"blank_list", R"(["", "  "])", false},
                      ValueCase{"list_of_nulls", "[null]", false},
                      ValueCase{"list_with_number", R"([" ", 0])", true},
                      ValueCase{"empty_object", "{}", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the first occurrence in the order given, so awards stays before brand here, unlike in the
// offered list. Matching is case-sensitive, which removes "Brand".
TEST(ProductContext, SanitizedToKnownFieldsOnce) {
    EXPECT_EQ(sanitizeProductContextFields(texts({"awards", "bogus", "brand", "awards", "", "Brand"})),
              texts({"awards", "brand"}));
    EXPECT_TRUE(sanitizeProductContextFields({}).isEmpty());
}

// ---- result groups and reference strip ----

TEST(ResultGroups, RankedThenOrderedBySequence) {
    // Arrival order is deliberately mixed. The padded name must join its group after trimming, and
    // a missing and a blank name must fall into the same catch-all group. detail_seq2 also has
    // order 0, so it would come first if creative_order outranked detail_sequence.
    const QList<StudioAsset> results{
        resultAsset("poster", q("海报组")),
        resultAsset("other_none", std::nullopt, {}, 2),
        resultAsset("detail_999", q("详情页视觉组")),
        resultAsset("detail_seq2", q(" 详情页视觉组 "), 2, 0),
        resultAsset("main_order3", q("主图组"), {}, 3),
        resultAsset("detail_order1", q("详情页视觉组"), {}, 1),
        resultAsset("other_blank", q("   "), {}, 1),
        resultAsset("banner", q("横幅组")),
        resultAsset("main_seq1", q("主图组"), 1),
        resultAsset("detail_seq1", q("详情页视觉组"), 1),
    };
    // Within a group the key is detail_sequence, else creative_order, and assets with neither go
    // last. The main, detail and catch-all groups have fixed ranks; other names follow in order of
    // arrival, so the poster group precedes the banner group.
    const QList<ResultGroup> groups = creativeAssetGroups(results);
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].name, q("主图组"));
    EXPECT_EQ(ids(groups[0].assets), texts({"main_seq1", "main_order3"}));
    EXPECT_EQ(groups[0].description, q("用于商品列表、主图和卖点展示的视觉素材。"));
    EXPECT_EQ(groups[1].name, q("详情页视觉组"));
    // Equal keys keep arrival order: detail_order1 came before detail_seq1.
    EXPECT_EQ(ids(groups[1].assets), texts({"detail_order1", "detail_seq1", "detail_seq2", "detail_999"}));
    EXPECT_EQ(groups[1].description,
              q("每张均为独立详情视觉：可按认证、工艺、成分、产地、生产、参数或食用主题生成，并单独下载。"));
    EXPECT_EQ(groups[2].name, q("其他生成图"));
    EXPECT_EQ(ids(groups[2].assets), texts({"other_blank", "other_none"}));
    EXPECT_EQ(groups[3].name, q("海报组"));
    EXPECT_EQ(groups[4].name, q("横幅组"));
    // A group with an unfamiliar name gets the same description as the main group.
    EXPECT_EQ(groups[4].description, q("用于商品列表、主图和卖点展示的视觉素材。"));
    EXPECT_TRUE(creativeAssetGroups({}).isEmpty());
}

// The first original is the primary reference, so it cannot be made primary again but can be
// deleted. The others are numbered from 1 by their index. The cutout comes last and permits
// neither action.
TEST(ReferenceTiles, PrimaryAnglesThenCutout) {
    StudioImageProject p;
    p.original_assets = {asset("o0"), asset("o1"), asset("o2"), asset("o3")};
    p.cutout_asset = asset("cut");
    const QList<ReferenceTile> tiles = referenceTiles(p);
    ASSERT_EQ(tiles.size(), 5);

    struct Expected {
        const char* id;
        const char* label;
        bool original, canSetPrimary, canDelete;
    };
    const Expected expected[] = {{"o0", "主参考", true, false, true},
                                 {"o1", "角度 1", true, true, true},
                                 {"o2", "角度 2", true, true, true},
                                 {"o3", "角度 3", true, true, true},
                                 {"cut", "去底参考", false, false, false}};
    for (int i = 0; i < 5; ++i) {
        // Adds the index to failure messages, since the assertions in the loop are otherwise
        // identical for each tile.
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].asset.id, q(expected[i].id));
        EXPECT_EQ(tiles[i].label, q(expected[i].label));
        EXPECT_EQ(tiles[i].original, expected[i].original);
        EXPECT_EQ(tiles[i].canSetPrimary, expected[i].canSetPrimary);
        EXPECT_EQ(tiles[i].canDelete, expected[i].canDelete);
    }

    // Without originals the cutout stands alone and is not promoted to primary reference.
    p.original_assets.clear();
    ASSERT_EQ(referenceTiles(p).size(), 1);
    EXPECT_EQ(referenceTiles(p)[0].label, q("去底参考"));
    p.cutout_asset.reset();
    EXPECT_TRUE(referenceTiles(p).isEmpty());
}

}  // namespace
}  // namespace kestrova
