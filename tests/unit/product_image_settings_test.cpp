/*
 * Pins down how ProductImageSettings is read from JSON, written back and kept per product through
 * AppPreferences, along with the option tables and the splitting of selling point text. Case
 * arrays pair a name with an input, and INSTANTIATE_TEST_SUITE_P turns each row into a test of its
 * own. Reading cases call fromJson directly, while storage cases go through writeProductSettings
 * and readProductSettings over an in-memory store. At that outer layer bad data must come out as
 * an empty result and a refused write must stay silent, whereas fromJson itself throws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/storage/app_preferences.h"
#include "core/storage/preferences_error.h"
#include "features/product_images/domain/product_image_settings.h"
#include "support/fakes.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

// The literals hold Chinese text as UTF-8, so a Latin-1 conversion would split each character into
// several wrong ones.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The default counts, in their key order, with some of them replaced.
OutputCounts countsWith(std::initializer_list<std::pair<const char*, std::int64_t>> changes) {
    // The defaults hold MAIN_VISUAL at 1 and the rest at 0, so a case that changes only
    // SMART_MATCH still expects one MAIN_VISUAL.
    OutputCounts counts = defaultOutputCounts();
    for (const auto& [type, count] : changes) {
        bool found = false;
        for (auto& entry : counts) {
            if (entry.first == q(type)) {
                entry.second = count;
                found = true;
            }
        }
        // A misspelt type would otherwise leave the defaults untouched and quietly weaken the
        // expectation; here it fails the test and prints the name.
        EXPECT_TRUE(found) << type;
    }
    return counts;
}

// Each pair is id first, then content. Both are taken as given, so expected contents must already
// be in their trimmed form.
QList<TextMaterial> materials(std::initializer_list<std::pair<const char*, const char*>> entries) {
    QList<TextMaterial> list;
    for (const auto& [id, content] : entries) list.append({q(id), q(content)});
    return list;
}

QStringList texts(std::initializer_list<const char*> entries) {
    QStringList list;
    for (const char* entry : entries) list.append(q(entry));
    return list;
}

// The id an older record's material gets for "早餐": FNV-1a 64 of its UTF-8 bytes, worked out apart
// from the program.
const char* const kBreakfastLegacyId = "legacy-9550108183603301124";

// ---- reading stored records ----

struct ReadCase {
    // Becomes the last part of the test name, so it must be unique within the table and use only
    // letters, digits and underscores.
    const char* name;
    const char* json;
    // Holds the assertions for this one record. An ASSERT inside it leaves only this function,
    // which is enough because the test body does nothing afterwards.
    std::function<void(const ProductImageSettings&)> check;
};
// GoogleTest finds this overload by argument type and prints the case name; without it a failure
// would show the struct as raw bytes.
inline void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReading, AppliesDefaultsClampsAndMigrations) {
    GetParam().check(ProductImageSettings::fromJson(Json::parse(GetParam().json)));
}

const ReadCase kReadCases[] = {
    {"empty_record_is_all_defaults", "{}",
     [](const ProductImageSettings& s) {
         // Equality alone would still hold if a default changed on both sides, so the literal
         // values are checked one by one as well.
         EXPECT_EQ(s, ProductImageSettings{});
         EXPECT_EQ(s.aspectRatio, q("3:4"));
         EXPECT_EQ(s.platform, q("taobao"));
         EXPECT_EQ(s.creativePackage, q("COVER"));
         EXPECT_EQ(s.textMode, q("NONE"));
         EXPECT_EQ(s.sceneStyle, q("高级棚拍"));
         EXPECT_EQ(s.sellingPointMode, q("AI"));
         EXPECT_FALSE(s.whiteBackgroundMode);
         EXPECT_TRUE(s.autoCompleteDetails);
         EXPECT_FALSE(s.brandLogoAssetId);
         EXPECT_FALSE(s.sceneTemplateId);
         EXPECT_EQ(s.outputCounts, countsWith({}));
     }},
    {"nulls_count_as_missing",
     R"({"platform":null,"text_materials":null,"selected_text_material_ids":null,"output_counts":null,
         "white_background_mode":null,"auto_complete_details":null,"selling_points":null,"image_texts":null,
         "text_content":null,"brand_logo_asset_id":null})",
     [](const ProductImageSettings& s) { EXPECT_EQ(s, ProductImageSettings{}); }},
    {"count_above_twelve_is_clamped", R"({"output_counts":{"MAIN_VISUAL":30}})",
     [](const ProductImageSettings& s) {
         // 30 is cut to the limit of 12 for one type. The total of 12 is within range, so the
         // stored counts are used.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 12}}));
     }},
    {"zero_total_falls_back_to_defaults", R"({"output_counts":{"MAIN_VISUAL":0}})",
     [](const ProductImageSettings& s) { EXPECT_EQ(s.outputCounts, defaultOutputCounts()); }},
    {"total_over_twenty_falls_back_to_defaults", R"({"output_counts":{"MAIN_VISUAL":12,"DETAIL_USAGE":12}})",
     [](const ProductImageSettings& s) { EXPECT_EQ(s.outputCounts, defaultOutputCounts()); }},
    {"total_of_exactly_twenty_is_kept", R"({"output_counts":{"MAIN_VISUAL":12,"DETAIL_USAGE":8}})",
     [](const ProductImageSettings& s) {
         // 12 + 8 = 20 is the highest total accepted. The 12 + 12 = 24 of the case before is not
         // scaled down: the whole set goes back to the defaults.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 12}, {"DETAIL_USAGE", 8}}));
     }},
    {"clamping_happens_before_the_total_check", R"({"output_counts":{"MAIN_VISUAL":100,"SMART_MATCH":8}})",
     [](const ProductImageSettings& s) {
         // 100 becomes 12 first, and 12 + 8 = 20 passes. Summing the raw values would give 108 and
         // throw the record's counts away.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 12}, {"SMART_MATCH", 8}}));
     }},
    {"fractions_truncate_toward_zero",
     R"({"output_counts":{"MAIN_VISUAL":2.9,"SELLING_POINT":-3.7,"DETAIL_STORY":0.99}})",
     [](const ProductImageSettings& s) {
         // 2.9 becomes 2 and 0.99 becomes 0. The negative -3.7 ends at 0, the lower limit, so the
         // total is 2.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 2}}));
     }},
    {"huge_numbers_clamp",
     R"({"output_counts":{"MAIN_VISUAL":1e300,"LIFESTYLE_SCENE":-1e300,"SMART_MATCH":-9}})",
     [](const ProductImageSettings& s) {
         // 1e300 fits no 64-bit integer, and converting such a double directly is undefined in
         // C++, so the range has to be dealt with before the conversion.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 12}}));
     }},
    {"huge_number_alone_clamps_to_twelve", R"({"output_counts":{"SMART_MATCH":18446744073709551615}})",
     [](const ProductImageSettings& s) {
         // This number is 2^64 - 1, which would turn into -1 if squeezed into a signed 64-bit
         // value and then clamp to 0 instead of 12. MAIN_VISUAL is not in the record and keeps its
         // 1, giving a total of 13.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 1}, {"SMART_MATCH", 12}}));
     }},
    {"count_of_another_kind_keeps_that_default",
     R"({"output_counts":{"MAIN_VISUAL":"5","LIFESTYLE_SCENE":2,"SMART_MATCH":true,"DETAIL_STORY":null}})",
     [](const ProductImageSettings& s) {
         // A numeric string, a boolean and a null are not numbers, so those types keep 1, 0 and 0.
         // The valid 2 beside them is still applied.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 1}, {"LIFESTYLE_SCENE", 2}}));
     }},
    {"unknown_types_dropped_and_default_key_order_kept",
     R"({"output_counts":{"SMART_MATCH":1,"POSTER":5,"MAIN_VISUAL":2}})",
     [](const ProductImageSettings& s) {
         // POSTER must not count towards the total or appear in the result, and the stored order,
         // SMART_MATCH first, must not carry over.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 2}, {"SMART_MATCH", 1}}));
     }},
    {"counts_not_an_object_leave_defaults", R"({"output_counts":[3,4]})",
     [](const ProductImageSettings& s) { EXPECT_EQ(s.outputCounts, defaultOutputCounts()); }},
    // What a DETAIL_SET generation leaves behind reads back over the defaults.
    {"detail_story_alone_reads_over_defaults", R"({"output_counts":{"DETAIL_STORY":1}})",
     [](const ProductImageSettings& s) {
         // A type missing from the record keeps its default rather than becoming 0, so one
         // DETAIL_STORY reads back as two images in total.
         EXPECT_EQ(s.outputCounts, countsWith({{"MAIN_VISUAL", 1}, {"DETAIL_STORY", 1}}));
     }},
    {"legacy_image_texts_become_materials", R"({"image_texts":["  早餐 ","","五分钟"]})",
     [](const ProductImageSettings& s) {
         // Ids number the texts that are kept, not their positions: the blank second entry is
         // skipped, so the third one gets legacy-text-2.
         EXPECT_EQ(s.textMaterials, materials({{"legacy-text-1", "早餐"}, {"legacy-text-2", "五分钟"}}));
     }},
    {"legacy_image_texts_skip_other_entries_and_keep_eight",
     R"({"image_texts":["一",3,"   ",null,"二","三","四","五","六","七","八","九","十"]})",
     [](const ProductImageSettings& s) {
         // The number, the blank and the null are skipped before counting. Ten usable texts remain
         // and the last two are cut. ASSERT guards the indexing below.
         ASSERT_EQ(s.textMaterials.size(), 8);
         EXPECT_EQ(s.textMaterials[1], (TextMaterial{q("legacy-text-2"), q("二")}));
         EXPECT_EQ(s.textMaterials[7], (TextMaterial{q("legacy-text-8"), q("八")}));
     }},
    {"legacy_text_content_becomes_one_material", R"({"text_content":"  香酥  "})",
     [](const ProductImageSettings& s) {
         EXPECT_EQ(s.textMaterials, materials({{"legacy-text-1", "香酥"}}));
     }},
    {"image_texts_win_over_text_content", R"({"image_texts":["早餐"],"text_content":"香酥"})",
     [](const ProductImageSettings& s) {
         // The two older keys are alternatives, not merged: one usable entry in image_texts is
         // enough to leave text_content out.
         EXPECT_EQ(s.textMaterials, materials({{"legacy-text-1", "早餐"}}));
     }},
    {"blank_image_texts_fall_through_to_text_content", R"({"image_texts":["  "],"text_content":"香酥"})",
     [](const ProductImageSettings& s) {
         // The choice rests on whether any text is left after trimming, not on whether the key is
         // present.
         EXPECT_EQ(s.textMaterials, materials({{"legacy-text-1", "香酥"}}));
     }},
    {"blank_everything_gives_no_material", R"({"image_texts":[""],"text_content":"   "})",
     [](const ProductImageSettings& s) { EXPECT_TRUE(s.textMaterials.isEmpty()); }},
    {"text_materials_make_older_keys_ignored",
     R"({"text_materials":[{"id":"m1","content":" 早餐 "}],"image_texts":["旧"],"text_content":"更旧"})",
     [](const ProductImageSettings& s) {
         EXPECT_EQ(s.textMaterials, materials({{"m1", "早餐"}}));
     }},
    {"unusable_text_materials_let_older_keys_through",
     R"({"text_materials":[{"id":"m1","content":"  "},{"id":" ","content":"x"},"早餐",7],"image_texts":["旧"]})",
     [](const ProductImageSettings& s) {
         // None of the four entries is usable: blank content, blank id, a bare string and a
         // number. A list that yields nothing counts as absent, so the older texts are migrated.
         EXPECT_EQ(s.textMaterials, materials({{"legacy-text-1", "旧"}}));
     }},
    {"material_without_id_gets_stable_legacy_id",
     R"({"text_materials":[{"content":" 早餐 "},{"content":"早餐"},{"id":null,"content":"午餐"},{"content":""}]})",
     [](const ProductImageSettings& s) {
         // A missing or null id is derived from the trimmed content, unlike a blank id, which
         // drops the entry. Equal contents therefore share one id, and both entries stay in the
         // list.
         ASSERT_EQ(s.textMaterials.size(), 3);
         EXPECT_EQ(s.textMaterials[0], (TextMaterial{q(kBreakfastLegacyId), q("早餐")}));
         EXPECT_EQ(s.textMaterials[1].id, q(kBreakfastLegacyId));
         EXPECT_TRUE(s.textMaterials[2].id.startsWith(q("legacy-")));
         EXPECT_NE(s.textMaterials[2].id, q(kBreakfastLegacyId));
     }},
    {"ten_materials_keep_the_first_eight_usable",
     R"({"text_materials":[{"id":"x","content":""},{"id":"m1","content":"1"},{"id":"m2","content":"2"},
        {"id":"m3","content":"3"},{"id":"m4","content":"4"},{"id":"m5","content":"5"},{"id":"m6","content":"6"},
        {"id":"m7","content":"7"},{"id":"m8","content":"8"},{"id":"m9","content":"9"},{"id":"m10","content":"10"}]})",
     [](const ProductImageSettings& s) {
         // The limit applies after unusable entries are dropped: x is skipped without taking a
         // place, m1 to m8 stay, and m9 and m10 are cut.
         ASSERT_EQ(s.textMaterials.size(), 8);
         EXPECT_EQ(s.textMaterials.first().id, q("m1"));
         EXPECT_EQ(s.textMaterials.last().id, q("m8"));
     }},
    {"ticked_ids_kept_once_in_stored_order",
     R"({"text_materials":[{"id":"m1","content":"早餐"}],"selected_text_material_ids":["m2","m1","m2",5],
        "selected_text_materials":["早餐"]})",
     [](const ProductImageSettings& s) {
         // m2 stays although no material has that id, so a ticked id need not match anything. As
         // the id list is not empty, the older ticks by content are not consulted.
         EXPECT_EQ(s.selectedTextMaterialIds, texts({"m2", "m1"}));
     }},
    {"older_ticks_by_content_follow_material_order",
     R"({"text_materials":[{"id":"m1","content":"早餐"},{"id":"m2","content":"午餐"},{"id":"m3","content":"夜宵"}],
        "selected_text_material_ids":[],"selected_text_materials":["午餐","晚餐","早餐",1]})",
     [](const ProductImageSettings& s) {
         // An empty id list lets the older ticks in. The result follows the materials, m1 before
         // m2, although the ticks name the contents the other way round; the text with no material
         // adds nothing.
         EXPECT_EQ(s.selectedTextMaterialIds, texts({"m1", "m2"}));
     }},
    {"older_ticks_reach_migrated_materials",
     R"({"image_texts":["早餐","五分钟"],"selected_text_materials":["早餐"]})",
     [](const ProductImageSettings& s) { EXPECT_EQ(s.selectedTextMaterialIds, texts({"legacy-text-1"})); }},
    {"older_ticks_reach_legacy_ids",
     R"({"text_materials":[{"content":"早餐"}],"selected_text_materials":["早餐"]})",
     [](const ProductImageSettings& s) {
         // Ticks can be matched only once materials have their ids, so the derived id must be in
         // place before this step.
         EXPECT_EQ(s.selectedTextMaterialIds, texts({kBreakfastLegacyId}));
     }},
    {"choices_taken_as_stored",
     R"({"aspect_ratio":"7:2","platform":"somewhere","creative_package":"POSTER","text_mode":"CUSTOM",
        "scene_style":"户外","selling_point_mode":"MANUAL","brand_logo_asset_id":"logo1","scene_template_id":"tpl9"})",
     [](const ProductImageSettings& s) {
         // These strings are not checked against the option tables on reading, so later code must
         // cope with a lookup that finds nothing.
         EXPECT_EQ(s.aspectRatio, q("7:2"));
         EXPECT_EQ(s.platform, q("somewhere"));
         EXPECT_EQ(s.creativePackage, q("POSTER"));
         EXPECT_EQ(s.textMode, q("CUSTOM"));
         EXPECT_EQ(s.sceneStyle, q("户外"));
         EXPECT_EQ(s.sellingPointMode, q("MANUAL"));
         EXPECT_EQ(s.brandLogoAssetId, q("logo1"));
         EXPECT_EQ(s.sceneTemplateId, q("tpl9"));
     }},
    {"string_sets_drop_duplicates_and_other_entries",
     R"({"selected_visual_material_ids":["a","b","a",1,null],"product_context_fields":["brand",{},"awards","brand"]})",
     [](const ProductImageSettings& s) {
         // The first occurrence fixes the position, and entries that are not strings are skipped
         // instead of making the record fail.
         EXPECT_EQ(s.selectedVisualMaterialIds, texts({"a", "b"}));
         EXPECT_EQ(s.productContextFields, texts({"brand", "awards"}));
     }},
    {"selling_points_first_four_untrimmed", R"({"selling_points":[" 轻 ","b",7,"c","d","e"]})",
     [](const ProductImageSettings& s) {
         // The number is skipped before the limit of four applies, so d still fits and e is cut.
         // Spaces are kept here, unlike in sellingPointBriefs, which trims.
         EXPECT_EQ(s.sellingPoints, texts({" 轻 ", "b", "c", "d"}));
     }},
    {"booleans_read", R"({"white_background_mode":true,"auto_complete_details":false})",
     [](const ProductImageSettings& s) {
         // Both are the opposite of their defaults, so a reader that ignored the keys would fail.
         EXPECT_TRUE(s.whiteBackgroundMode);
         EXPECT_FALSE(s.autoCompleteDetails);
     }},
};

INSTANTIATE_TEST_SUITE_P(Records, SettingsReading, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- records of the wrong shape ----

struct RejectCase {
    // Each case is valid JSON whose shape is wrong, so the failure comes from decoding the record
    // and not from the parser.
    const char* name;
    const char* json;
};
inline void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsRejected : public ::testing::TestWithParam<RejectCase> {};

TEST_P(SettingsRejected, RaisesAndReadsAsNothing) {
    // The cast to void discards the result on purpose, as only the exception matters. The second
    // half of the test shows readProductSettings turning the same failure into an empty result.
    EXPECT_THROW((void)ProductImageSettings::fromJson(Json::parse(GetParam().json)), DecodingError);

    auto store = std::make_shared<MemoryKeyValueStore>();
    AppPreferences prefs(store);
    const QString key = settingsPreferenceKey(q("p1"));
    // Stored through setText under the settings key, because writeProductSettings could only
    // produce well-formed records.
    prefs.setText(key, q(GetParam().json));
    EXPECT_FALSE(readProductSettings(prefs, q("p1")));
    EXPECT_EQ(prefs.getText(key), q(GetParam().json));  // left as it was
}

// A field of the wrong kind rejects the whole record, while null counts as missing and stray
// members of a plain list are skipped. A material object is stricter: a number as its content
// throws. Wrong kinds in output_counts are forgiven and so belong with the reading cases.
const RejectCase kRejectCases[] = {
    {"not_an_object", R"(["taobao"])"},
    {"number_for_platform", R"({"platform":3})"},
    {"list_for_aspect_ratio", R"({"aspect_ratio":["3:4"]})"},
    {"number_for_optional_id", R"({"brand_logo_asset_id":5})"},
    {"object_for_text_materials", R"({"text_materials":{"id":"m1","content":"x"}})"},
    {"number_inside_a_material", R"({"text_materials":[{"id":"m1","content":5}]})"},
    {"object_for_visual_ids", R"({"selected_visual_material_ids":{"a":1}})"},
    {"text_for_selling_points", R"({"selling_points":"轻便"})"},
    {"text_for_a_boolean", R"({"white_background_mode":"true"})"},
    {"number_for_a_boolean", R"({"auto_complete_details":1})"},
    {"text_for_image_texts", R"({"image_texts":"早餐"})"},
    {"number_for_text_content", R"({"text_content":5})"},
    {"text_for_older_ticks", R"({"selected_text_materials":"早餐"})"},
    // Older keys are checked even when newer ones make them unused.
    {"unused_older_key_of_wrong_kind", R"({"text_materials":[{"id":"m1","content":"x"}],"image_texts":{}})"},
};

INSTANTIATE_TEST_SUITE_P(Records, SettingsRejected, ::testing::ValuesIn(kRejectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextMaterial, ReadAndWritten) {
    // The input has content before id and spaces around both, so the check below covers trimming
    // as well as the fixed id-first order of the output.
    const auto material = TextMaterial::fromJson(Json::parse(R"({"content":"  五分钟  ","id":"  m1 "})"));
    EXPECT_EQ(material, (TextMaterial{q("m1"), q("五分钟")}));
    EXPECT_EQ(material.toJson().dump(), R"({"id":"m1","content":"五分钟"})");

    // An empty object is no error here: the id is derived from empty text. Dropping materials
    // without content is left to the reading of the whole settings record.
    EXPECT_EQ(TextMaterial::fromJson(Json::object()), (TextMaterial{legacyMaterialId(QString()), QString()}));
    EXPECT_EQ(legacyMaterialId(q("a")), q("legacy-12638187200555641996"));  // the published FNV-1a vector
    // The text is trimmed before hashing, so surrounding spaces or a line break do not change the
    // id of a material.
    EXPECT_EQ(legacyMaterialId(q("  早餐\n")), q(kBreakfastLegacyId));
    EXPECT_THROW((void)TextMaterial::fromJson(Json::parse(R"({"id":7,"content":"x"})")), DecodingError);
}

// ---- writing ----

TEST(SettingsWriting, SixteenKeysInOrderWithNulls) {
    // Comparing a list of keys also checks their order, which works only if Json keeps keys in the
    // order they were inserted.
    const Json json = ProductImageSettings{}.toJson();
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "aspect_ratio", "platform", "creative_package", "text_mode", "text_materials",
                        "selected_text_material_ids", "selected_visual_material_ids", "brand_logo_asset_id",
                        "scene_style", "scene_template_id", "white_background_mode", "product_context_fields",
                        "output_counts", "selling_point_mode", "selling_points", "auto_complete_details"}));
    // at() throws for a missing key, so this tells a written null apart from a key that was left
    // out.
    EXPECT_TRUE(json.at("brand_logo_asset_id").is_null());
    EXPECT_TRUE(json.at("scene_template_id").is_null());
    // Types with a count of 0 are written too. Since a missing type reads as its default, leaving
    // out a MAIN_VISUAL of 0 would bring back 1.
    EXPECT_EQ(json.at("output_counts").dump(),
              R"({"MAIN_VISUAL":1,"LIFESTYLE_SCENE":0,"SELLING_POINT":0,"WHITE_BACKGROUND":0,)"
              R"("DETAIL_TEXTURE":0,"DETAIL_USAGE":0,"DETAIL_STORY":0,"SMART_MATCH":0})");
}

// Every field differs from its default, so one lost on the way to the store and back breaks the
// equality. The values must also pass the reading rules unchanged: trimmed materials, at most four
// selling points and a total within 1 to 20, here 3.
ProductImageSettings filledSettings() {
    ProductImageSettings s;
    s.aspectRatio = q("9:16");
    s.platform = q("douyin");
    s.creativePackage = q("TOP_CAROUSEL");
    s.textMode = q("CUSTOM");
    s.textMaterials = materials({{"m1", "早餐"}, {kBreakfastLegacyId, "五分钟"}});
    s.selectedTextMaterialIds = texts({"m1"});
    // Out of alphabetical order on purpose of the check: sorting the ids on either side would show
    // up.
    s.selectedVisualMaterialIds = texts({"v2", "v1"});
    s.brandLogoAssetId = q("logo1");
    s.sceneStyle = q("户外自然光");
    s.sceneTemplateId = q("tpl3");
    s.whiteBackgroundMode = true;
    s.productContextFields = texts({"awards", "brand"});
    s.outputCounts = countsWith({{"MAIN_VISUAL", 1}, {"WHITE_BACKGROUND", 1}, {"LIFESTYLE_SCENE", 1}});
    s.sellingPointMode = q("MANUAL");
    // The spaces around the second entry must survive, since stored selling points are not
    // trimmed.
    s.sellingPoints = texts({"轻便", " 保温 "});
    s.autoCompleteDetails = false;
    return s;
}

TEST(SettingsWriting, WritesLastProductThenCompactRecordThatReadsBack) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    AppPreferences prefs(store);
    writeProductSettings(prefs, q("p1"), ProductImageSettings{});
    // One write is for the last-product entry and one for the record; a write per field would
    // raise this number.
    EXPECT_EQ(store->writes, 2);
    EXPECT_EQ(prefs.getText(q(kLastProductPreferenceKey)), q("p1"));
    // The exact text matters: no spaces between tokens, fixed key order, nulls written out and
    // Chinese characters left unescaped.
    EXPECT_EQ(
        prefs.getText(q("kestrova.product_images.settings.p1")),
        q(R"({"aspect_ratio":"3:4","platform":"taobao","creative_package":"COVER","text_mode":"NONE",)"
          R"("text_materials":[],"selected_text_material_ids":[],"selected_visual_material_ids":[],)"
          R"("brand_logo_asset_id":null,"scene_style":"高级棚拍","scene_template_id":null,)"
          R"("white_background_mode":false,"product_context_fields":[],"output_counts":{"MAIN_VISUAL":1,)"
          R"("LIFESTYLE_SCENE":0,"SELLING_POINT":0,"WHITE_BACKGROUND":0,"DETAIL_TEXTURE":0,)"
          R"("DETAIL_USAGE":0,"DETAIL_STORY":0,"SMART_MATCH":0},"selling_point_mode":"AI",)"
          R"("selling_points":[],"auto_complete_details":true})"));

    // A second product moves the last-product entry to p2 but must leave the p1 record alone,
    // which the final check confirms.
    writeProductSettings(prefs, q("p2"), filledSettings());
    EXPECT_EQ(prefs.getText(q(kLastProductPreferenceKey)), q("p2"));
    EXPECT_EQ(readProductSettings(prefs, q("p2")), filledSettings());
    EXPECT_EQ(readProductSettings(prefs, q("p1")), ProductImageSettings{});
}

// Records which keys were written in which order; can refuse writes like a read-only file.
class RecordingStore : public KeyValueStore {
public:
    [[nodiscard]] std::optional<QVariant> value(const QString& key) const override {
        return inner.value(key);
    }
    void setValue(const QString& key, const QVariant& value) override {
        // Noted before the refusal below, so the list holds attempted writes, including those that
        // never reach the inner store.
        order.append(key);
        if (failing || key == failingKey) throw PreferencesError(q("磁盘只读"));
        inner.setValue(key, value);
    }
    // Removals are neither recorded nor refused; the failure switches affect setValue alone.
    void remove(const QString& key) override { inner.remove(key); }

    MemoryKeyValueStore inner;
    QStringList order;
    // Refuses every write, whereas failingKey refuses just the one key it names.
    bool failing = false;
    QString failingKey;
};

TEST(SettingsWriting, LastProductEntryIsWrittenFirst) {
    auto store = std::make_shared<RecordingStore>();
    AppPreferences prefs(store);
    writeProductSettings(prefs, q("p1"), ProductImageSettings{});
    // Comparing the complete list also rules out extra writes, not just the wrong order.
    EXPECT_EQ(store->order, (QStringList{q(kLastProductPreferenceKey), settingsPreferenceKey(q("p1"))}));
}

TEST(SettingsWriting, StoreFailuresAreNotReported) {
    auto store = std::make_shared<RecordingStore>();
    store->failing = true;
    AppPreferences prefs(store);
    EXPECT_NO_THROW(writeProductSettings(prefs, q("p1"), filledSettings()));
    // Both writes were refused, so nothing may be found afterwards; reads are unaffected by the
    // switch.
    EXPECT_FALSE(readProductSettings(prefs, q("p1")));

    // The settings still get their chance when only the last-product entry cannot be kept.
    store->failing = false;
    // The last-product entry is written first, so its exception must be caught separately. One
    // handler around both writes would skip the settings.
    store->failingKey = q(kLastProductPreferenceKey);
    EXPECT_NO_THROW(writeProductSettings(prefs, q("p1"), filledSettings()));
    EXPECT_EQ(readProductSettings(prefs, q("p1")), filledSettings());
}

// ---- stored texts that read as nothing ----

struct StoredCase {
    const char* name;
    // No value means the key is never stored, which is a different case from storing an empty
    // text.
    std::optional<QString> stored;
};
inline void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableStoredText : public ::testing::TestWithParam<StoredCase> {};

TEST_P(UnreadableStoredText, ReadsAsNothingAndStaysUntouched) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    AppPreferences prefs(store);
    const QString key = settingsPreferenceKey(q("p1"));
    if (GetParam().stored) prefs.setText(key, *GetParam().stored);
    // Taken after the setup above, so that only writes caused by reading would change the count.
    const int writesBefore = store->writes;

    EXPECT_FALSE(readProductSettings(prefs, q("p1")));
    EXPECT_EQ(store->writes, writesBefore);
    EXPECT_EQ(prefs.getText(key), GetParam().stored);
}

// The unfinished object fails in the parser, while the list, the string and null parse but are not
// objects. The last case nests 5000 lists and must come back as nothing instead of exhausting the
// stack.
const StoredCase kStoredCases[] = {
    {"missing", std::nullopt},
    {"empty", QString()},
    {"not_json", q(R"({"platform":"taobao")")},
    {"list", q("[1,2]")},
    {"plain_text", q(R"("taobao")")},
    {"json_null", q("null")},
    {"nested_too_deep", QString(q("[")).repeated(5000) + QString(q("]")).repeated(5000)},
};

INSTANTIATE_TEST_SUITE_P(Texts, UnreadableStoredText, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsReadingFromPreferences, NeedsAProductId) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    AppPreferences prefs(store);
    writeProductSettings(prefs, QString(), filledSettings());
    // Having no product id is an ordinary state: the read gives nothing and does not throw, even
    // right after a write under an empty id.
    EXPECT_FALSE(readProductSettings(prefs, std::nullopt));
    // The id goes into the key as it stands, with its space neither escaped nor removed.
    EXPECT_EQ(settingsPreferenceKey(q("p 1")), q("kestrova.product_images.settings.p 1"));
}

// ---- option tables ----

TEST(OptionTables, CountsCoverEveryImageTypeAndPackagesUseKnownTypes) {
    // Equal sizes together with the containment check below catch a type added to one table but
    // forgotten in the other.
    QStringList tableTypes;
    for (const auto& option : imageOutputOptions()) tableTypes.append(option.value);
    QStringList countTypes;
    for (const auto& entry : defaultOutputCounts()) countTypes.append(entry.first);
    EXPECT_EQ(countTypes.size(), tableTypes.size());
    for (const QString& type : tableTypes) EXPECT_TRUE(countTypes.contains(type)) << type.toStdString();
    for (const auto& package : creativePackageOptions()) {
        for (const auto& entry : package.countsOnChoice) {
            // A type unknown to the table would have no matching entry in the counts. The package
            // name is printed to show which one is wrong.
            EXPECT_TRUE(tableTypes.contains(entry.first)) << package.value.toStdString();
        }
    }
    EXPECT_EQ(secondsPerImage(q("SELLING_POINT")), 70);
    // An unknown type gets a general estimate of 55 seconds instead of an error, so callers need
    // no check of their own.
    EXPECT_EQ(secondsPerImage(q("NO_SUCH_TYPE")), 55);
}

TEST(OptionTables, LookupsFindKnownValuesOnly) {
    // The lookup returns a pointer that is null when nothing matches; ASSERT stops the test before
    // the next line dereferences it.
    ASSERT_NE(findPlatformOption(q("xiaohongshu")), nullptr);
    EXPECT_EQ(optionText(findPlatformOption(q("xiaohongshu"))->label), q("小红书"));
    // Matching is case sensitive: the stored form is taobao, so a capital letter finds nothing.
    EXPECT_EQ(findPlatformOption(q("Taobao")), nullptr);
    ASSERT_NE(findCreativePackageOption(q("TOP_CAROUSEL")), nullptr);
    EXPECT_EQ(findCreativePackageOption(q("TOP_CAROUSEL"))->countsOnChoice,
              (OutputCounts{{q("WHITE_BACKGROUND"), 1}, {q("MAIN_VISUAL"), 1}, {q("LIFESTYLE_SCENE"), 1}}));
    EXPECT_EQ(findCreativePackageOption(QString()), nullptr);
}

// ---- selling point briefs ----

struct BriefCase {
    const char* name;
    const char* text;
    // The expected pieces in order; an empty list means the text holds no brief at all.
    std::vector<const char*> briefs;
};
inline void PrintTo(const BriefCase& c, std::ostream* os) {
    *os << c.name;
}

class SellingPointBriefs : public ::testing::TestWithParam<BriefCase> {};

TEST_P(SellingPointBriefs, SplitTrimmedFirstFour) {
    // Built as a full list so that the comparison checks number, order and trimming together.
    QStringList expected;
    for (const char* brief : GetParam().briefs) expected.append(q(brief));
    EXPECT_EQ(sellingPointBriefs(q(GetParam().text)), expected);
}

// Line breaks, commas and semicolons separate, the last two in both ASCII and full-width form.
// Blank pieces are dropped, so the gap inside \r\n adds nothing, and only the first four pieces
// stay: 1 to 6 gives 1 to 4. Spaces inside a piece and other punctuation are left alone.
const BriefCase kBriefCases[] = {
    {"every_separator", "轻便\n保温，大容量；一体成型", {"轻便", "保温", "大容量", "一体成型"}},
    {"ascii_and_windows_breaks", " a , b;c\r\nd ", {"a", "b", "c", "d"}},
    {"first_four_only", "1,2,3,4,5,6", {"1", "2", "3", "4"}},
    {"blank_pieces_dropped", " ，,;\r\n  ；\n", {}},
    {"no_separator", "  一体成型 不锈钢  ", {"一体成型 不锈钢"}},
    {"empty", "", {}},
    {"other_punctuation_kept", "防漏、保温。轻", {"防漏、保温。轻"}},
};

INSTANTIATE_TEST_SUITE_P(Texts, SellingPointBriefs, ::testing::ValuesIn(kBriefCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::testkit
