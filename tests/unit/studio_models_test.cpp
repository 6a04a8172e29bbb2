/*
 * Pins how the studio records are read from JSON, how job statuses are classed and labelled, and
 * how idempotency keys are built. Each record row pairs a JSON text with a check function; one
 * shared test parses the text and hands it over, so a row may hold one object or an array of
 * variants. Local times are compared in a fixed zone, which is set while globals are initialised
 * and must be in place before a date is read. The key tests take their time from a fake clock.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "data/domain/idempotency_keys.h"
#include "data/domain/studio_models.h"
#include "support/fakes.h"

namespace kestrova::testkit {
namespace {

// Dates are checked on a machine eight hours east of UTC, where a zone mistake shows.
const bool kShanghaiTime = [] {
    // Changes the whole test process, not just this suite. tzset makes the C library take up the
    // new TZ value.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    return true;
}();

// All expected instants lie on 1 May 2024, so the date cases only need to name a time.
QDateTime utc(int hour, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute, second, ms), Qt::UTC);
}

// A date-time in the machine's zone: the instant `expectedUtc`, shown at `localHour`:`localMinute` here.
void expectLocal(const std::optional<QDateTime>& value, const QDateTime& expectedUtc, int localHour,
                 int localMinute = 0) {
    // Returns from this helper only, before the dereferences below; the calling test goes on but
    // is marked as failed.
    ASSERT_TRUE(value.has_value());
    // Comparing QDateTime values compares instants, so a value left in UTC would pass the next
    // check. The offset shows that it was really converted to local time.
    EXPECT_EQ(value->offsetFromUtc(), 8 * 3600);
    EXPECT_EQ(value->toUTC(), expectedUtc);
    EXPECT_EQ(value->time().hour(), localHour);
    EXPECT_EQ(value->time().minute(), localMinute);
}

// Builds a check that passes only if reading the JSON throws DecodingError; another exception type
// or a normal return fails. Record appears in no parameter, so the caller has to name it.
template <class Record>
std::function<void(const Json&)> fails() {
    return [](const Json& json) { EXPECT_THROW((void)Record::fromJson(json), DecodingError); };
}

struct RecordCase {
    const char* name;
    const char* json;
    // Receives the parsed JSON, which some rows write as an array to run several variants through
    // one check.
    std::function<void(const Json&)> check;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class StudioRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(StudioRecords, ReadAsDescribed) {
    // Ties each record test to the flag whose initialiser set the time zone.
    ASSERT_TRUE(kShanghaiTime);
    GetParam().check(Json::parse(GetParam().json));
}

// Dates without a zone follow two rules: started_at is taken as UTC, so 08:00 shows as 16:00 here,
// while created_at is taken as local, so 08:00 is 00:00 UTC. An explicit offset is exact:
// 10:30:15.123456-0130 is 12:00:15.123 UTC, cut to milliseconds, and 20:00 here. Numbers are
// strict: progress given as 50.0 is refused like 12.5 or "50", while price accepts a fraction but
// not text.
const RecordCase kRecordCases[] = {
    {"empty_image_job_defaults", "{}",
     [](const Json& j) {
         const auto job = StudioImageJob::fromJson(j);
         EXPECT_EQ(job.status, QString());
         EXPECT_EQ(job.progress, 0);
         EXPECT_EQ(job.current_stage, QString());
         // The one count here that does not default to zero.
         EXPECT_EQ(job.output_count, 4);
         EXPECT_EQ(job.success_count, 0);
         EXPECT_FALSE(job.started_at);
         EXPECT_TRUE(job.result_assets.isEmpty());
     }},
    {"nulls_take_defaults", R"({"status":null,"progress":null,"output_count":null,"result_assets":null})",
     [](const Json& j) {
         // An explicit null reads like a missing key, so output_count becomes 4 and not 0, and the
         // list is empty instead of an error.
         const auto job = StudioImageJob::fromJson(j);
         EXPECT_EQ(job.output_count, 4);
         EXPECT_TRUE(job.result_assets.isEmpty());
     }},
    {"single_original_becomes_the_list",
     R"({"original_assets":[],"original_asset":{"id":"a1","public_url":"/files/a1.png"}})",
     [](const Json& j) {
         const auto p = StudioImageProject::fromJson(j);
         // An empty original_assets does not hide original_asset: the single asset becomes the
         // only list entry and also stays in its own field.
         ASSERT_EQ(p.original_assets.size(), 1);
         EXPECT_EQ(p.original_assets[0].id, QStringLiteral("a1"));
         EXPECT_EQ(p.original_asset->public_url, QStringLiteral("/files/a1.png"));
     }},
    {"original_list_wins_over_single",
     R"({"original_asset":{"id":"x"},"original_assets":[{"id":"a1"},{"id":"a2"}]})",
     [](const Json& j) {
         const auto p = StudioImageProject::fromJson(j);
         // A list with entries is taken as sent; the single asset x is not added to it.
         ASSERT_EQ(p.original_assets.size(), 2);
         EXPECT_EQ(p.original_assets[0].id, QStringLiteral("a1"));
         EXPECT_EQ(p.original_assets[1].id, QStringLiteral("a2"));
     }},
    {"image_project_defaults", "{}",
     [](const Json& j) {
         const auto p = StudioImageProject::fromJson(j);
         EXPECT_EQ(p.aspect_ratio, QStringLiteral("3:4"));
         EXPECT_EQ(p.generation_mode, QStringLiteral("BACKGROUND_FIRST"));
         // Absent objects stay absent here; they are not built with default fields.
         EXPECT_FALSE(p.original_asset);
         EXPECT_TRUE(p.original_assets.isEmpty());
         EXPECT_FALSE(p.latest_job);
     }},
    {"product_name_and_platform_fallbacks", R"({"id":"p1","name":"保温杯"})",
     [](const Json& j) {
         const auto p = StudioProject::fromJson(j);
         // Without product_name the record takes name; the next row shows that a product_name,
         // when sent, beats it.
         EXPECT_EQ(p.product_name, QStringLiteral("保温杯"));
         EXPECT_EQ(p.platform, QStringLiteral("general"));
         // raw_data defaults to an empty object, not to null, so callers can look up keys without
         // testing its type.
         EXPECT_TRUE(p.raw_data.is_object() && p.raw_data.empty());
     }},
    {"product_name_kept_when_sent", R"({"name":"短名","product_name":"完整商品名"})",
     [](const Json& j) { EXPECT_EQ(StudioProject::fromJson(j).product_name, QStringLiteral("完整商品名")); }},
    {"nested_brand_wins", R"({"brand":"顶层","product":{"brand":"内层","selling_points":"轻便"}})",
     [](const Json& j) {
         const auto p = StudioProject::fromJson(j);
         // A value inside product beats the same key at the top level. A null inside does not
         // count as a value, so the next row falls back to 顶层, whereas a brand of the wrong type
         // fails the whole record.
         EXPECT_EQ(p.brand, QStringLiteral("内层"));
         EXPECT_EQ(p.selling_points, QStringLiteral("轻便"));
     }},
    {"null_nested_brand_falls_back", R"({"brand":"顶层","product":{"brand":null}})",
     [](const Json& j) { EXPECT_EQ(StudioProject::fromJson(j).brand, QStringLiteral("顶层")); }},
    {"raw_data_keeps_key_order", R"({"product":{"raw_data":{"zeta":1,"alpha":[2],"mid":{"b":1,"a":2}}}})",
     [](const Json& j) {
         // Compares the dumped text because order is the point: a map that sorts its keys would
         // write alpha before zeta.
         EXPECT_EQ(StudioProject::fromJson(j).raw_data.dump(),
                   R"({"zeta":1,"alpha":[2],"mid":{"b":1,"a":2}})");
     }},
    {"product_as_text_fails", R"({"product":"p1"})", fails<StudioProject>()},
    {"nested_detail_of_wrong_type_fails", R"({"brand":"顶层","product":{"brand":7}})",
     fails<StudioProject>()},
    {"price_must_be_a_number", R"({"product":{"price":"12.5"}})", fails<StudioProject>()},
    {"fractional_price_is_fine", R"({"price":12.5})",
     [](const Json& j) { EXPECT_NO_THROW((void)StudioProject::fromJson(j)); }},
    {"zoneless_date_is_utc", R"({"started_at":"2024-05-01 08:00:00"})",
     [](const Json& j) { expectLocal(StudioImageJob::fromJson(j).started_at, utc(8), 16); }},
    {"offset_date_is_exact", R"({"started_at":"2024-05-01T08:00:00+08:00"})",
     [](const Json& j) { expectLocal(StudioImageJob::fromJson(j).started_at, utc(0), 8); }},
    {"offset_without_colon_and_fraction", R"({"started_at":"2024-05-01T10:30:15.123456-0130"})",
     [](const Json& j) { expectLocal(StudioImageJob::fromJson(j).started_at, utc(12, 0, 15, 123), 20); }},
    {"z_and_date_alone", R"({"started_at":"2024-05-01T08:00Z","finished_at":"2024-05-01"})",
     [](const Json& j) {
         // A time without seconds is accepted, and a date alone means midnight UTC, which is 08:00
         // here.
         const auto job = StudioUnifiedJob::fromJson(j);
         expectLocal(job.started_at, utc(8), 16);
         expectLocal(job.finished_at, utc(0), 8);
     }},
    {"unparseable_dates_are_absent",
     R"([{"started_at":""},{"started_at":"昨天"},{"started_at":20240501},{"started_at":"2024-13-01"},
        {"started_at":"2024-05-01T25:00:00"},{"started_at":"2024-05-01T08:00:00+08:00junk"},{"started_at":[]}])",
     [](const Json& rows) {
         // Anything unreadable in started_at, including a number, a list, month 13, hour 25 or
         // trailing text, leaves the date absent and does not fail the record.
         for (const Json& row : rows) EXPECT_FALSE(StudioUnifiedJob::fromJson(row).started_at) << row.dump();
     }},
    {"created_at_without_zone_is_local", R"({"created_at":"2024-05-01 08:00:00"})",
     [](const Json& j) { expectLocal(StudioContent::fromJson(j).created_at, utc(0), 8); }},
    {"created_at_with_zone_is_exact", R"({"created_at":"2024-05-01T08:00:00Z"})",
     [](const Json& j) {
         // This check does not use expectLocal: it pins the instant and its local hour but leaves
         // open which zone the value itself carries.
         const auto at = StudioContent::fromJson(j).created_at;
         ASSERT_TRUE(at);
         EXPECT_EQ(at->toUTC(), utc(8));
         EXPECT_EQ(at->toLocalTime().time().hour(), 16);
     }},
    {"created_at_missing_or_unreadable", R"([{},{"created_at":null},{"created_at":"soon"}])",
     [](const Json& rows) {
         // Unreadable text leaves created_at absent, but unlike started_at a number in it is an
         // error, as the next row shows.
         for (const Json& row : rows) EXPECT_FALSE(StudioContent::fromJson(row).created_at) << row.dump();
     }},
    {"created_at_number_fails", R"({"created_at":20240501})", fails<StudioContent>()},
    {"unified_job_defaults_and_project_name", R"({"project_name":"旧名"})",
     [](const Json& j) {
         const auto job = StudioUnifiedJob::fromJson(j);
         EXPECT_EQ(job.public_engine_name, QStringLiteral("Kestrova 自研算法引擎"));
         // Here project_name fills product_name when the latter is missing.
         EXPECT_EQ(job.product_name, QStringLiteral("旧名"));
         EXPECT_FALSE(job.isImageJob());
     }},
    {"fractional_progress_fails", R"({"progress":12.5})", fails<StudioBatchRun>()},
    {"integral_float_progress_fails", R"({"progress":50.0})", fails<StudioImageJob>()},
    {"text_progress_fails", R"({"progress":"50"})", fails<StudioImageJob>()},
    {"deduplicated_as_text_fails", R"({"deduplicated":"true"})", fails<StudioPosterGeneration>()},
    {"latest_job_as_text_is_absent", R"({"latest_job":"job_1","cutout_asset":[1]})",
     [](const Json& j) {
         // A latest_job or cutout_asset that is not an object is treated as absent. Once
         // latest_job is an object its fields are read strictly, so a progress of 1.5 fails the
         // whole project in the next row.
         const auto p = StudioImageProject::fromJson(j);
         EXPECT_FALSE(p.latest_job);
         EXPECT_FALSE(p.cutout_asset);
     }},
    {"latest_job_object_is_read_strictly", R"({"latest_job":{"progress":1.5}})", fails<StudioImageProject>()},
    {"poster_as_text_fails", R"({"poster":"d1"})", fails<StudioPosterGeneration>()},
    {"poster_generation_defaults", R"({"quota_consumed":9})",
     [](const Json& j) {
         const auto g = StudioPosterGeneration::fromJson(j);
         // Unlike the optional parts of other records, poster and asset exist even when the JSON
         // lacks them, with empty ids and an empty canvas object. A poster sent as text is still
         // an error.
         EXPECT_EQ(g.poster.id, QString());
         EXPECT_TRUE(g.poster.canvas_schema.is_object());
         EXPECT_EQ(g.asset.id, QString());
         EXPECT_FALSE(g.deduplicated);
     }},
    {"list_element_must_be_object", R"({"result_assets":[{"id":"a"},"b"]})", fails<StudioImageJob>()},
    {"list_must_be_array", R"({"items":{"status":"SUCCESS"}})", fails<StudioBatchRun>()},
    {"batch_items_in_order",
     R"({"items":[{"product_name":"甲","status":"SUCCESS"},{"status":"FAILED","error_message":"余额不足"}]})",
     [](const Json& j) {
         const auto run = StudioBatchRun::fromJson(j);
         // Fatal, because the lines below index both items.
         ASSERT_EQ(run.items.size(), 2);
         EXPECT_EQ(run.items[0].product_name, QStringLiteral("甲"));
         // A missing product_name stays absent in a batch item, so a caller can tell it from an
         // empty name.
         EXPECT_FALSE(run.items[1].product_name);
         EXPECT_EQ(run.items[1].error_message, QStringLiteral("余额不足"));
     }},
    {"unkept_keys_are_type_checked",
     R"([{"detail_total":"3"},{"product_id":null,"project_id":5},{"product_id":1}])",
     [](const Json& rows) {
         // One EXPECT per row, so a wrongly accepted row is named and the rest still run. The
         // second row shows that a null product_id does not stop project_id from being checked: 5
         // is refused as it is not text.
         for (const Json& row : rows)
             EXPECT_THROW((void)StudioAsset::fromJson(row), DecodingError) << row.dump();
     }},
    {"unkept_product_of_image_project_is_checked",
     R"([{"product":"p1"},{"project":{"brand":3}},{"product":{"price":"9"}},{"output_count":2.5}])",
     [](const Json& rows) {
         // The product details are checked under either key, product or project, even though this
         // record does not expose them: text in place of the object, a numeric brand and a price
         // sent as text all fail, as does a fractional output_count.
         for (const Json& row : rows)
             EXPECT_THROW((void)StudioImageProject::fromJson(row), DecodingError) << row.dump();
     }},
    {"copy_job_content_if_object", R"([{"content":"c1"},{"content":{"id":"c1","title":"标题"}}])",
     [](const Json& rows) {
         // Content sent as plain text is absent, not an error; only an object is read into a
         // record.
         EXPECT_FALSE(StudioCopyJob::fromJson(rows[0]).content);
         EXPECT_EQ(StudioCopyJob::fromJson(rows[1]).content->title, QStringLiteral("标题"));
     }},
    {"layout_and_canvas_keep_key_order",
     R"({"layout":{"title":{"y":1,"x":2}},"canvas_schema":{"z":{"k":[3,1]},"a":null}})",
     [](const Json& j) {
         // Both records read the same JSON and each takes its own key. The nested order y before x
         // and the null under a must survive the round trip.
         EXPECT_EQ(StudioPosterTemplate::fromJson(j).layout.dump(), R"({"title":{"y":1,"x":2}})");
         EXPECT_EQ(StudioPosterDraft::fromJson(j).canvas_schema.dump(), R"({"z":{"k":[3,1]},"a":null})");
     }},
    {"layout_as_array_fails", R"({"layout":[]})", fails<StudioPosterTemplate>()},
    {"record_must_be_object", R"([])", fails<StudioSceneTemplate>()},
};

INSTANTIATE_TEST_SUITE_P(Cases, StudioRecords, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JobStatus, RunningAndFinished) {
    for (const char* status : {"PENDING", "PROCESSING"}) {
        EXPECT_TRUE(isRunningJobStatus(QString::fromLatin1(status))) << status;
    }
    // Finished is everything other than the two running values, matched exactly: an empty status,
    // lower-case pending and the unknown QUEUED all count as finished. A new running status
    // therefore has to be added to the running set, or its jobs are taken as done.
    for (const char* status :
         {"SUCCESS", "PARTIAL_SUCCESS", "FAILED", "CANCELLED", "", "pending", "QUEUED"}) {
        EXPECT_TRUE(isFinishedJobStatus(QString::fromLatin1(status))) << status;
    }
    EXPECT_EQ(jobStatusLabel(QStringLiteral("PARTIAL_SUCCESS")), QStringLiteral("部分完成"));
    // A status without a label of its own is shown as it came.
    EXPECT_EQ(jobStatusLabel(QStringLiteral("QUEUED")), QStringLiteral("QUEUED"));
}

struct KeyCase {
    const char* name;
    PaidOperation operation;
    // Empty for operations whose key contains no object id.
    const char* objectId;
    const char* expected;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class IdempotencyKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(IdempotencyKeys, FollowTheClock) {
    // One fixed instant in microseconds makes the keys predictable. The image key uses whole
    // milliseconds, so 1765000000123456 becomes 1765000000123; the other operations keep all
    // sixteen digits.
    const FakeClock clock(std::chrono::microseconds{1'765'000'000'123'456});
    const auto& c = GetParam();
    EXPECT_EQ(idempotencyKey(clock, c.operation, QString::fromLatin1(c.objectId)),
              QString::fromLatin1(c.expected));
}

// Keys run operation, then object id where there is one, then time. The product or draft id keeps
// requests for different objects apart even within the same microsecond, as in
// poster-ai-drf_9-1765000000123456.
INSTANTIATE_TEST_SUITE_P(
    Operations, IdempotencyKeys,
    ::testing::Values(KeyCase{"image", PaidOperation::generateImages, "", "image-1765000000123"},
                      KeyCase{"selling_points", PaidOperation::suggestSellingPoints, "prd_1",
                              "selling-points-prd_1-1765000000123456"},
                      KeyCase{"draft_selling_points", PaidOperation::suggestDraftSellingPoints, "",
                              "draft-selling-points-1765000000123456"},
                      KeyCase{"copy", PaidOperation::generateCopy, "", "copy-1765000000123456"},
                      KeyCase{"batch", PaidOperation::createBatchRun, "", "batch-1765000000123456"},
                      KeyCase{"poster_copy", PaidOperation::generatePosterCopy, "prd_1",
                              "poster-copy-prd_1-1765000000123456"},
                      KeyCase{"poster_ai", PaidOperation::generateAiPoster, "drf_9",
                              "poster-ai-drf_9-1765000000123456"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::testkit
