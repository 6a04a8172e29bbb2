#pragma once
#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

#include "core/json/json.h"

namespace kestrova {

// The records of the content service's studio answers. Each is a plain value built only by its
// fromJson: a missing or null key gives the field's default, a value of another JSON type fails the
// whole read with a DecodingError, so no partial record ever exists. Field names are the JSON keys.

// Image type → number of images, in the order the page lists the types.
using OutputCounts = QList<std::pair<QString, std::int64_t>>;

// Job status shared by image jobs, batch runs, batch items and the unified job list.
namespace job_status {
inline constexpr QLatin1String kPending{"PENDING"};
inline constexpr QLatin1String kProcessing{"PROCESSING"};
inline constexpr QLatin1String kSuccess{"SUCCESS"};
inline constexpr QLatin1String kPartialSuccess{"PARTIAL_SUCCESS"};
inline constexpr QLatin1String kFailed{"FAILED"};
inline constexpr QLatin1String kCancelled{"CANCELLED"};
}  // namespace job_status

// Queued or executing; only running jobs can be cancelled.
[[nodiscard]] bool isRunningJobStatus(const QString& status);
// Anything that is not running, unknown values included.
[[nodiscard]] bool isFinishedJobStatus(const QString& status);
// The short label of a status ("排队中", "完成" …); a status we do not know is shown as it came.
[[nodiscard]] QString jobStatusLabel(const QString& status);

// A product. Its detail fields come flat or inside a nested "product" object, which wins.
struct StudioProject {
    QString id;
    QString name;
    std::optional<QString> product_name;
    std::optional<QString> category;
    QString platform = QStringLiteral("general");
    std::optional<QString> selling_points;
    std::optional<QString> brand;
    std::optional<QString> target_audience;
    std::optional<QString> usage_scenario;
    std::optional<QString> promotion;
    Json raw_data = Json::object();  // in the order the keys arrived

    [[nodiscard]] static StudioProject fromJson(const Json& json);
    friend bool operator==(const StudioProject&, const StudioProject&) = default;
};

// A picture or material stored on the service; addresses may be service-relative.
struct StudioAsset {
    QString id;
    QString asset_type;
    QString file_name;
    std::optional<QString> public_url;
    std::optional<QString> thumbnail_url;
    std::optional<QString> creative_group;
    std::optional<QString> creative_role;
    std::optional<std::int64_t> creative_order;
    std::optional<std::int64_t> detail_sequence;

    [[nodiscard]] static StudioAsset fromJson(const Json& json);
    friend bool operator==(const StudioAsset&, const StudioAsset&) = default;
};

// One image generation job.
struct StudioImageJob {
    QString status;
    std::int64_t progress = 0;
    QString current_stage;
    std::int64_t output_count = 4;
    std::int64_t success_count = 0;
    std::optional<QDateTime> started_at;
    QList<StudioAsset> result_assets;

    [[nodiscard]] static StudioImageJob fromJson(const Json& json);
    [[nodiscard]] bool isRunning() const { return isRunningJobStatus(status); }
    friend bool operator==(const StudioImageJob&, const StudioImageJob&) = default;
};

// A product's image workspace.
struct StudioImageProject {
    QString aspect_ratio = QStringLiteral("3:4");
    QString generation_mode = QStringLiteral("BACKGROUND_FIRST");
    std::optional<QString> scene_template_id;
    std::optional<StudioAsset> original_asset;
    // Holds original_asset alone when the service sent only the single original.
    QList<StudioAsset> original_assets;
    std::optional<StudioAsset> cutout_asset;
    QList<StudioAsset> result_assets;
    std::optional<StudioImageJob> latest_job;

    [[nodiscard]] static StudioImageProject fromJson(const Json& json);
    friend bool operator==(const StudioImageProject&, const StudioImageProject&) = default;
};

struct StudioSceneTemplate {
    QString id;
    QString name;

    [[nodiscard]] static StudioSceneTemplate fromJson(const Json& json);
    friend bool operator==(const StudioSceneTemplate&, const StudioSceneTemplate&) = default;
};

// One copy plan; every copy generation makes a new one.
struct StudioContent {
    QString id;
    QString platform = QStringLiteral("general");
    std::optional<QString> generation_style;
    std::optional<QString> poster_visual_direction;
    // Unlike the other dates: a text without zone is local time, and a zoned one stays in UTC.
    std::optional<QDateTime> created_at;
    std::optional<QString> title;
    std::optional<QString> hook;
    std::optional<QString> poster_copy;
    std::optional<QString> short_copy;
    std::optional<QString> video_script;
    std::optional<QString> storyboard;
    std::optional<QString> live_script;
    std::optional<QString> xiaohongshu_note;
    std::optional<QString> tiktok_copy;
    std::optional<QString> comment_guide;
    std::optional<QString> private_domain_script;
    std::optional<QString> risk_warnings;
    std::optional<QString> keywords;

    [[nodiscard]] static StudioContent fromJson(const Json& json);
    friend bool operator==(const StudioContent&, const StudioContent&) = default;
};

// The answer to a copy generation.
struct StudioCopyJob {
    std::optional<StudioContent> content;

    [[nodiscard]] static StudioCopyJob fromJson(const Json& json);
    friend bool operator==(const StudioCopyJob&, const StudioCopyJob&) = default;
};

// A poster type offered by the service.
struct StudioPosterTemplate {
    QString id;
    QString name;
    Json layout = Json::object();  // in the order the keys arrived

    [[nodiscard]] static StudioPosterTemplate fromJson(const Json& json);
    friend bool operator==(const StudioPosterTemplate&, const StudioPosterTemplate&) = default;
};

struct StudioPosterDraft {
    QString id;
    std::optional<QString> template_id;
    std::optional<QString> source_content_id;
    Json canvas_schema = Json::object();  // in the order the keys arrived
    std::optional<QString> preview_asset_id;

    [[nodiscard]] static StudioPosterDraft fromJson(const Json& json);
    friend bool operator==(const StudioPosterDraft&, const StudioPosterDraft&) = default;
};

// The answer to a poster generation; `deduplicated` marks a result taken from an earlier request.
struct StudioPosterGeneration {
    StudioPosterDraft poster;
    StudioAsset asset;
    bool deduplicated = false;

    [[nodiscard]] static StudioPosterGeneration fromJson(const Json& json);
    friend bool operator==(const StudioPosterGeneration&, const StudioPosterGeneration&) = default;
};

// One product inside a batch run.
struct StudioBatchItem {
    std::optional<QString> product_name;
    QString status;
    std::optional<QString> error_message;

    [[nodiscard]] static StudioBatchItem fromJson(const Json& json);
    [[nodiscard]] bool isRunning() const { return isRunningJobStatus(status); }
    friend bool operator==(const StudioBatchItem&, const StudioBatchItem&) = default;
};

struct StudioBatchRun {
    QString id;
    QString operation;  // "IMAGE" or "COPY"
    QString status;
    std::int64_t progress = 0;
    std::int64_t total_count = 0;
    std::int64_t success_count = 0;
    std::int64_t failed_count = 0;
    QString current_stage;
    QList<StudioBatchItem> items;

    [[nodiscard]] static StudioBatchRun fromJson(const Json& json);
    [[nodiscard]] bool isRunning() const { return isRunningJobStatus(status); }
    friend bool operator==(const StudioBatchRun&, const StudioBatchRun&) = default;
};

// One row of the unified job list.
struct StudioUnifiedJob {
    QString id;
    QString job_kind;
    std::optional<QString> product_name;
    QString status;
    QString current_stage;
    QString public_engine_name = QStringLiteral("Kestrova 自研算法引擎");
    QString summary;
    std::optional<QDateTime> started_at;
    std::optional<QDateTime> finished_at;

    [[nodiscard]] static StudioUnifiedJob fromJson(const Json& json);
    [[nodiscard]] bool isRunning() const { return isRunningJobStatus(status); }
    // "PRODUCT_IMAGE"; every other kind counts as a copy job.
    [[nodiscard]] bool isImageJob() const { return job_kind == QLatin1String("PRODUCT_IMAGE"); }
    friend bool operator==(const StudioUnifiedJob&, const StudioUnifiedJob&) = default;
};

// Reads a JSON array whose elements must all be objects, each with Record::fromJson, in order.
template <class Record>
[[nodiscard]] QList<Record> recordsFromArray(const Json& array) {
    if (!array.is_array()) throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "返回内容类型错误，应为数组。")));
    QList<Record> records;
    records.reserve(qsizetype(array.size()));
    for (const Json& element : array) records.append(Record::fromJson(element));
    return records;
}

}  // namespace kestrova
