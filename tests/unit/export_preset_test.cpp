// Export presets: the refusals of a user's preset, how they are kept, and the choice per place.
#include <gtest/gtest.h>

#include "core/i18n/language.h"
#include "core/storage/app_preferences.h"
#include "features/export/domain/export_preset.h"
#include "features/export/presentation/export_presets.h"
#include "support/fakes.h"

namespace kestrova {
namespace {

// A valid user preset as the starting point: tests change what they are about, so a refusal can be
// traced to that change. It comes from the built-in at index 1, because index 0 is the original,
// whose format a user's preset may not have.
ExportPreset sound() {
    ExportPreset preset = builtInExportPresets().at(1);
    preset.id = QStringLiteral("user-1");
    preset.name = QStringLiteral("我的主图");
    preset.builtIn = false;
    return preset;
}

struct RefusalCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // convert to it.
    void (*change)(ExportPreset&);
    const char* text;  // empty: accepted
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PresetRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PresetRefusals, SaysWhatIsWrong) {
    ExportPreset preset = sound();
    GetParam().change(preset);
    EXPECT_EQ(validateExportPreset(preset), QString::fromUtf8(GetParam().text));
}

// The unchanged preset comes first and must pass. The upper bound of the minimum size follows the
// preset's own side: it is 800 here, so 801 is refused. Fields that a mode does not use are not
// checked, such as the height when sizing by width or the JPEG quality for PNG. The size cap
// includes its lower bound: 51200 bytes pass and 51199 do not. When sizing by the longest side,
// the width field holds that side and the message names it accordingly.
INSTANTIATE_TEST_SUITE_P(
    ExportPreset, PresetRefusals,
    ::testing::Values(
        RefusalCase{"sound", [](ExportPreset&) {}, ""},
        RefusalCase{"blank_name", [](ExportPreset& p) { p.name = QStringLiteral("  "); }, "请填写规格名称。"},
        RefusalCase{"zero_width", [](ExportPreset& p) { p.width = 0; }, "宽度需在 16 到 8000 像素之间。"},
        RefusalCase{"absurd_height", [](ExportPreset& p) { p.height = 100000; }, "高度需在 16 到 8000 像素之间。"},
        RefusalCase{"longest_side_named",
                    [](ExportPreset& p) {
                        p.sizing = ExportSizing::longestSide;
                        p.width = 9000;
                    },
                    "最长边需在 16 到 8000 像素之间。"},
        RefusalCase{"height_unused_for_width",
                    [](ExportPreset& p) {
                        p.sizing = ExportSizing::width;
                        p.height = 0;
                    },
                    ""},
        RefusalCase{"min_side_above_the_side", [](ExportPreset& p) { p.minSide = 801; },
                    "最小尺寸需在 16 像素到 800 像素之间。"},
        RefusalCase{"min_side_zero", [](ExportPreset& p) { p.minSide = 0; }, "最小尺寸需在 16 像素到 800 像素之间。"},
        RefusalCase{"quality_range_reversed",
                    [](ExportPreset& p) {
                        p.minQuality = 90;
                        p.maxQuality = 80;
                    },
                    "JPEG 质量需在 1 到 100 之间，且下限不高于上限。"},
        RefusalCase{"quality_ignored_for_png",
                    [](ExportPreset& p) {
                        p.format = ExportFormat::png;
                        p.minQuality = 0;
                    },
                    ""},
        RefusalCase{"cap_below_50_kb", [](ExportPreset& p) { p.maxBytes = 50 * 1024 - 1; },
                    "文件大小上限需在 50 KB 到 100 MB 之间。"},
        RefusalCase{"cap_of_exactly_50_kb", [](ExportPreset& p) { p.maxBytes = 50 * 1024; }, ""},
        RefusalCase{"original_is_no_user_format", [](ExportPreset& p) { p.format = ExportFormat::original; },
                    "请选择导出格式（JPEG 或 PNG）。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportPreset, BuiltInPresetsAreSoundAndTheOriginalComesFirst) {
    const auto& presets = builtInExportPresets();
    ASSERT_FALSE(presets.isEmpty());
    EXPECT_EQ(presets.front().id, kOriginalPresetId);
    EXPECT_EQ(presets.front().name, QStringLiteral("原图"));
    // Skips the original at the front, as its format would be refused by the same validation that
    // the others must pass.
    for (const ExportPreset& preset : presets.mid(1)) {
        ExportPreset copy = preset;
        EXPECT_EQ(validateExportPreset(copy), QString()) << preset.id.toStdString();
        EXPECT_EQ(preset.format, ExportFormat::jpeg) << preset.id.toStdString();
    }
    // Positions are pinned here along with the texts: index 4 is sized by both sides and index 5
    // by width alone, so its summary shows a single number.
    EXPECT_EQ(presets.at(4).summary(), QStringLiteral("2000 × 2000 · JPEG · ≤ 10 MB"));
    EXPECT_EQ(presets.at(5).summary(), QStringLiteral("宽 790 · JPEG · ≤ 1 MB"));
}

TEST(ExportPreset, StoredPresetsComeBackAndUnsoundOnesAreLeftOut) {
    // Differs from the first preset in format, fit, background, sizing and sides, so a field lost
    // in storing shows up as an inequality instead of hiding behind a shared value.
    ExportPreset png = sound();
    png.id = QStringLiteral("user-2");
    png.format = ExportFormat::png;
    png.fit = ExportFit::crop;
    png.background = QColor(0x10, 0x20, 0x30);
    png.sizing = ExportSizing::longestSide;
    png.width = 1200;
    png.minSide = 600;
    const auto back = exportPresetsFromJson(exportPresetsToJson({sound(), png}));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2);
    EXPECT_EQ(back->at(0), sound());
    EXPECT_EQ(back->at(1), png);

    // One preset edited by hand into nonsense is dropped; the list around it stays.
    QString text = exportPresetsToJson({sound(), png});
    // Matches only the second preset, the one with width 1200. The search text has no space after
    // the colon, so it relies on the JSON being written compactly; otherwise nothing would be
    // replaced and two presets would come back.
    text.replace(QStringLiteral("\"width\":1200"), QStringLiteral("\"width\":-5"));
    const auto partly = exportPresetsFromJson(text);
    ASSERT_TRUE(partly);
    EXPECT_EQ(partly->size(), 1);

    // Here the whole text is refused with an empty optional: it is no JSON, has another version,
    // or holds an object where the list belongs. That differs from a readable list with one bad
    // entry.
    EXPECT_FALSE(exportPresetsFromJson(QStringLiteral("not json")));
    EXPECT_FALSE(exportPresetsFromJson(QStringLiteral("{\"version\":2,\"presets\":[]}")));
    EXPECT_FALSE(exportPresetsFromJson(QStringLiteral("{\"version\":1,\"presets\":{}}")));
}

class PresetStore : public ::testing::Test {
protected:
    // Declared before prefs, whose initializer uses it; members are initialized in order of
    // declaration. Values live in memory, so each test starts with nothing stored.
    std::shared_ptr<testkit::MemoryKeyValueStore> store = std::make_shared<testkit::MemoryKeyValueStore>();
    std::shared_ptr<AppPreferences> prefs = std::make_shared<AppPreferences>(store);
};

TEST_F(PresetStore, EachPlaceRemembersItsOwnChoice) {
    // Several ExportPresets built over the same preferences stand for successive sessions: what
    // one has stored, the next one reads.
    auto presets = std::make_shared<ExportPresets>(prefs);
    ExportChoice taobao(presets, QStringLiteral("taobao"));
    EXPECT_EQ(taobao.chosenId(), kOriginalPresetId) << "nothing changes for someone who never chose";
    taobao.choose(QStringLiteral("taobao-main"));
    // The same object moves to another place and shows that place's choice, which is still the
    // original because nothing was chosen there.
    taobao.setPlace(QStringLiteral("amazon"));
    EXPECT_EQ(taobao.chosenId(), kOriginalPresetId);
    taobao.choose(QStringLiteral("amazon-main"));
    // An unknown id is ignored and the earlier choice stays, instead of falling back to the
    // original.
    taobao.choose(QStringLiteral("no-such-preset"));
    EXPECT_EQ(taobao.chosenId(), QStringLiteral("amazon-main"));

    // A later session starts where each place was left.
    auto again = std::make_shared<ExportPresets>(prefs);
    EXPECT_EQ(ExportChoice(again, QStringLiteral("taobao")).chosenId(), QStringLiteral("taobao-main"));
    EXPECT_EQ(ExportChoice(again, QStringLiteral("amazon")).chosenId(), QStringLiteral("amazon-main"));
    // The index is the position in the full list, with the original at 0.
    EXPECT_EQ(ExportChoice(again, QStringLiteral("amazon")).chosenIndex(), 4);
}

TEST_F(PresetStore, ARemovedPresetIsNoLongerChosenAnywhere) {
    auto presets = std::make_shared<ExportPresets>(prefs);
    // A draft of an existing preset is a copy with an empty id, and saving it adds a new preset.
    // This is how a built-in one serves as a template without being altered.
    QVariantMap draft = presets->draftOf(QStringLiteral("jd-main"));
    EXPECT_EQ(draft.value(QStringLiteral("name")).toString(), QStringLiteral("京东 主图 副本"));
    EXPECT_TRUE(draft.value(QStringLiteral("id")).toString().isEmpty());
    ASSERT_EQ(presets->saveDraft(draft), QString());
    // A newly saved preset goes to the end of the list, after the built-in ones, so last() finds
    // the id it was given.
    const QString id = presets->all().last().id;
    ExportChoice choice(presets, QStringLiteral("jd"));
    int changes = 0;
    QObject::connect(&choice, &ExportChoice::chosenChanged, [&] { ++changes; });
    choice.choose(id);
    EXPECT_EQ(changes, 1);

    // An edit reaches the choice at once.
    draft = presets->draftOf(id);
    draft.insert(QStringLiteral("maxKilobytes"), 500);
    ASSERT_EQ(presets->saveDraft(draft), QString());
    // The draft counts in kilobytes and the preset in bytes: 500 becomes 512000. The signal fires
    // although the chosen id is unchanged, because the contents behind it are different.
    EXPECT_EQ(choice.chosen().maxBytes, 500 * 1024);
    EXPECT_EQ(changes, 2);

    ASSERT_EQ(presets->remove(id), QString());
    // The choice pointed at the removed preset and has to fall back to the original without being
    // told to.
    EXPECT_EQ(choice.chosenId(), kOriginalPresetId);
    EXPECT_EQ(presets->remove(QStringLiteral("jd-main")), QStringLiteral("内置导出规格不能删除。"));
    // A new instance reads from the preferences, which shows that the removal was stored and not
    // just applied in memory.
    EXPECT_EQ(std::make_shared<ExportPresets>(prefs)->all().size(), builtInExportPresets().size());
}

TEST_F(PresetStore, AStoredListThatCannotBeReadLeavesTheBuiltInPresets) {
    // Both texts are written before ExportPresets is built, so that it meets them on its first
    // read. One is broken JSON; the other is valid JSON, but a list with no place names to look
    // up.
    prefs->setText(QString::fromLatin1(ExportPresets::kPresetsKey), QStringLiteral("{broken"));
    prefs->setText(QString::fromLatin1(ExportPresets::kChoicesKey), QStringLiteral("[1,2]"));
    auto presets = std::make_shared<ExportPresets>(prefs);
    EXPECT_EQ(presets->all().size(), builtInExportPresets().size());
    EXPECT_EQ(ExportChoice(presets, QStringLiteral("jd")).chosenId(), kOriginalPresetId);
}

// ---- in either language ----

// Built-in presets are known by their id: their names are shown in the language spoken, while a
// user's own stay as typed and may take no built-in name of either language.
class PresetsInEitherLanguage : public PresetStore {
protected:
    // The language is held by one instance for the whole process. Left in English, it would make
    // later tests that compare Chinese texts fail.
    void TearDown() override { Language::instance().apply(Language::Choice::chinese); }
    static void speak(bool english) {
        Language::instance().apply(english ? Language::Choice::english : Language::Choice::chinese);
    }
    // Looks the preset up by id in the list model, so tests see the name as it is displayed and
    // not the one held in the preset. An unknown id gives an empty string.
    [[nodiscard]] QString shownName(ExportPresets& presets, const QString& id) const {
        KeyedListModel* list = presets.presetList();
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->at(row).value(QStringLiteral("id")).toString() == id) return list->at(row).value(QStringLiteral("name")).toString();
        }
        return {};
    }
};

TEST_F(PresetsInEitherLanguage, BuiltInNamesAndSummariesFollowTheLanguageInPlace) {
    auto presets = std::make_shared<ExportPresets>(prefs);
    ExportChoice choice(presets, QStringLiteral("jd"));
    choice.choose(QStringLiteral("detail"));
    // Counted from after the choice was made, so the one change expected below can only come from
    // switching the language.
    int changes = 0;
    QObject::connect(&choice, &ExportChoice::chosenChanged, [&] { ++changes; });
    EXPECT_EQ(shownName(*presets, QStringLiteral("taobao-main")), QStringLiteral("淘宝/天猫 主图"));

    speak(true);
    EXPECT_EQ(shownName(*presets, QStringLiteral("taobao-main")), QStringLiteral("Taobao/Tmall main image"));
    EXPECT_EQ(shownName(*presets, kOriginalPresetId), QStringLiteral("Original"));
    EXPECT_EQ(choice.chosenSummary(), QStringLiteral("Width 790 · JPEG · ≤ 1 MB"));
    EXPECT_EQ(changes, 1) << "the picker's summary is told to read again";
    // What a save records stays in the source language.
    EXPECT_EQ(choice.chosen().recordedSummary(), QStringLiteral("宽 790 · JPEG · ≤ 1 MB"));
    EXPECT_EQ(choice.chosen().name, QStringLiteral("详情图"));
    EXPECT_EQ(presets->platformChoices()->at(0).value(QStringLiteral("label")).toString(), QStringLiteral("Any platform"));
    EXPECT_EQ(presets->draftOf(QStringLiteral("jd-main")).value(QStringLiteral("name")).toString(),
              QStringLiteral("JD main image copy"));
    ExportPreset wide = sound();
    // Refusals are worded in the language spoken when validation runs, so the same preset can give
    // either text.
    wide.width = 0;
    EXPECT_EQ(validateExportPreset(wide), QStringLiteral("The width must be between 16 and 8000 pixels."));

    // A user's own preset is named as typed, in both languages.
    QVariantMap draft = presets->newDraft();
    draft.insert(QStringLiteral("name"), QStringLiteral("我的主图"));
    ASSERT_EQ(presets->saveDraft(draft), QString());
    const QString own = presets->all().last().id;
    EXPECT_EQ(shownName(*presets, own), QStringLiteral("我的主图"));
    speak(false);
    EXPECT_EQ(shownName(*presets, own), QStringLiteral("我的主图"));
    EXPECT_EQ(shownName(*presets, QStringLiteral("taobao-main")), QStringLiteral("淘宝/天猫 主图"));
}

struct PresetNameCase {
    const char* name;
    bool english;      // the language spoken while saving
    const char* typed;
    bool refused;
};
void PrintTo(const PresetNameCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so parameters are added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PresetNames : public PresetsInEitherLanguage, public ::testing::WithParamInterface<PresetNameCase> {};

TEST_P(PresetNames, ABuiltInNameOfEitherLanguageIsTaken) {
    auto presets = std::make_shared<ExportPresets>(prefs);
    // The language is set after the presets are built and before saving, so the check for taken
    // names has to work for a list created under another language.
    speak(GetParam().english);
    QVariantMap draft = presets->newDraft();
    draft.insert(QStringLiteral("name"), QString::fromUtf8(GetParam().typed));
    const QString refusal = presets->saveDraft(draft);
    if (GetParam().refused) {
        EXPECT_EQ(refusal, GetParam().english ? QStringLiteral("An export preset with this name already exists.")
                                              : QStringLiteral("已有同名的导出规格。"));
        // A refused draft must leave the list as it was, with the built-in presets alone.
        EXPECT_EQ(presets->all().size(), builtInExportPresets().size());
    } else {
        EXPECT_EQ(refusal, QString());
        EXPECT_EQ(presets->all().last().name, QString::fromUtf8(GetParam().typed).trimmed());
    }
}

// Names are compared without regard to case or surrounding spaces, so "  jd MAIN image " is taken.
// The whole name has to match: adding "(square)" is enough to make it free. Both languages are
// tried under each spoken language, because a name free today would otherwise clash after a
// switch.
INSTANTIATE_TEST_SUITE_P(
    ExportPresets, PresetNames,
    ::testing::Values(PresetNameCase{"chinese_name_in_chinese", false, "淘宝/天猫 主图", true},
                      PresetNameCase{"english_name_in_chinese", false, "Taobao/Tmall main image", true},
                      PresetNameCase{"chinese_name_in_english", true, "京东 主图", true},
                      PresetNameCase{"english_name_in_english_any_case", true, "  jd MAIN image ", true},
                      PresetNameCase{"original_in_english", true, "Original", true},
                      PresetNameCase{"original_in_chinese", false, "original", true},
                      PresetNameCase{"a_name_of_ones_own_in_english", true, "JD main image (square)", false},
                      PresetNameCase{"a_name_of_ones_own_in_chinese", false, "京东 主图 大", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresetsInEitherLanguage, ASavedFileNamesItsPresetInTheLanguageSpoken) {
    speak(true);
    // The id decides: a built-in id is translated, while for user-7 the recorded name is returned
    // even though it equals a built-in one.
    EXPECT_EQ(savedPresetName(QStringLiteral("jd-main"), QStringLiteral("京东 主图")), QStringLiteral("JD main image"));
    // A user's preset may be named like a size or a built-in once was: its name stays.
    EXPECT_EQ(savedPresetName(QStringLiteral("user-7"), QStringLiteral("详情图")), QStringLiteral("详情图"));
    // Recorded summaries are in Chinese, so their leading words are translated and the numbers and
    // formats kept. A summary starting with plain dimensions has nothing to translate. The last
    // text merely begins with the character for width, without a number after it, and must come
    // back whole.
    EXPECT_EQ(savedPresetSummary(QStringLiteral("宽 790 · JPEG · ≤ 1 MB")), QStringLiteral("Width 790 · JPEG · ≤ 1 MB"));
    EXPECT_EQ(savedPresetSummary(QStringLiteral("最长边 2000 · PNG · ≤ 3 MB")),
              QStringLiteral("Longest side 2000 · PNG · ≤ 3 MB"));
    EXPECT_EQ(savedPresetSummary(QStringLiteral("原始文件")), QStringLiteral("Original file"));
    EXPECT_EQ(savedPresetSummary(QStringLiteral("800 × 800 · JPEG · ≤ 1 MB")), QStringLiteral("800 × 800 · JPEG · ≤ 1 MB"));
    EXPECT_EQ(savedPresetSummary(QStringLiteral("宽松")), QStringLiteral("宽松"));
    // In Chinese the recorded texts already fit and are returned unchanged.
    speak(false);
    EXPECT_EQ(savedPresetName(QStringLiteral("jd-main"), QStringLiteral("京东 主图")), QStringLiteral("京东 主图"));
    EXPECT_EQ(savedPresetSummary(QStringLiteral("宽 790 · JPEG · ≤ 1 MB")), QStringLiteral("宽 790 · JPEG · ≤ 1 MB"));
}

}  // namespace
}  // namespace kestrova
