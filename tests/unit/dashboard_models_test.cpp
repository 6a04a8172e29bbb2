/*
 * Checks dashboard decoding, project colours and column counts through direct calls with fixed
 * inputs. The parameterized suite feeds JSON literals to the decoder and expects either a
 * DecodingError or a summary with the stated emptiness. The plain tests after it look at single
 * fields, hex colours and the widths at which the layout changes. No state is shared between
 * tests, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "features/dashboard/domain/dashboard_models.h"

using namespace kestrova;

namespace {

struct SummaryCase {
    const char* name;
    const char* json;
    bool readable;
    // Expected isEmpty() result; read just for readable cases, so the value given to a throwing
    // case has no effect.
    bool empty;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class SummaryReading : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryReading, RequiredKeysDefaultsAndEmptiness) {
    const auto& c = GetParam();
    if (!c.readable) {
        EXPECT_THROW((void)DashboardSummary::fromJson(Json::parse(c.json)), DecodingError);
        return;
    }
    EXPECT_EQ(DashboardSummary::fromJson(Json::parse(c.json)).isEmpty(), c.empty);
}

// A project with its required keys and no cover colour, so that the default of that optional key
// can be checked.
constexpr const char* kProject = R"({"id":"p","name":"n","platform":"淘宝","status":"进行中","updated_at":"刚刚"})";

// Services and counts alone leave a summary empty, while a single job makes it non-empty. A null
// list or count passes like an absent key, but a present value of the wrong type, such as "12" for
// a number, must throw.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryReading,
    ::testing::Values(
        SummaryCase{"nothing", "{}", true, true},
        SummaryCase{"only_services_and_counts",
                    R"({"monthly_image_count":3,"value_added_services":[{"title":"高清导出"}]})", true, true},
        SummaryCase{"jobs_only",
                    R"({"recent_jobs":[{"id":"j","name":"主图","type":"image","status":"完成","timestamp":"今天"}]})",
                    true, false},
        SummaryCase{"null_lists", R"({"recent_projects":null,"saved_hours":null})", true, true},
        SummaryCase{"project_without_updated_at",
                    R"({"recent_projects":[{"id":"p","name":"n","platform":"x","status":"s"}]})", false, true},
        SummaryCase{"project_name_not_text",
                    R"({"recent_projects":[{"id":"p","name":7,"platform":"x","status":"s","updated_at":"t"}]})",
                    false, true},
        SummaryCase{"template_without_id", R"({"recommended_templates":[{"name":"a","platform":"b","type":"c"}]})",
                    false, true},
        SummaryCase{"count_as_text", R"({"saved_hours":"12"})", false, true},
        SummaryCase{"list_of_texts", R"({"recent_jobs":["a"]})", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DashboardSummary, DefaultsOfOptionalKeys) {
    const auto summary = DashboardSummary::fromJson(Json::parse(
        std::string(R"({"saved_hours":12,"recent_projects":[)") + kProject +
        R"(],"recent_jobs":[{"id":"j","name":"主图","type":"image","status":"完成","timestamp":"今天"}],
           "value_added_services":[{"title":"高清导出"}]})"));
    EXPECT_EQ(summary.savedHours, 12);
    EXPECT_EQ(summary.monthlyImageCount, 0);
    EXPECT_EQ(summary.recentProjects.value(0).coverColor, QString());
    EXPECT_EQ(summary.recentJobs.value(0).progress, 0);
    EXPECT_EQ(summary.valueAddedServices.value(0).description, QString());
}

// Six digits are RRGGBB and become fully opaque, so #1A2B3C gives 0xFF1A2B3C. Eight digits put
// alpha first: #801A2B3C has alpha 0x80.
TEST(ProjectColour, HexRules) {
    const auto opaque = parseProjectHex(QStringLiteral("#1A2B3C"));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->rgba(), 0xFF1A2B3Cu);
    const auto withAlpha = parseProjectHex(QStringLiteral("#801A2B3C"));
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->alpha(), 0x80);
    EXPECT_EQ(parseProjectHex(QStringLiteral("#DCE8FF"))->rgba(), 0xFFDCE8FFu);
    EXPECT_FALSE(parseProjectHex(QStringLiteral("#GGHHII")));
    EXPECT_FALSE(parseProjectHex(QStringLiteral("#")));
}

// Widths on both sides of each change are tried: 1000 gives two quota columns with the lists
// stacked, 1180 gives three with the lists side by side.
TEST(DashboardLayout, ColumnsByWidth) {
    EXPECT_EQ(dashboardMetricColumns(1000), 2);
    EXPECT_EQ(dashboardQuotaColumns(1000), 2);
    EXPECT_FALSE(dashboardListsSideBySide(1000));
    EXPECT_EQ(dashboardMetricColumns(1280), 3);
    EXPECT_EQ(dashboardMetricColumns(859), 1);
    EXPECT_EQ(dashboardQuotaColumns(1180), 3);
    EXPECT_EQ(dashboardQuotaColumns(819), 1);
    EXPECT_TRUE(dashboardListsSideBySide(1180));
}

}  // namespace
