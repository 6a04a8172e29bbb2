/*
 * Turns the service's JSON answers into plain records and maps job status texts to running,
 * finished and a display label. Each fromJson first demands a record, then fills a default-built
 * value through the small readers at the top, nested objects going through their own fromJson. A
 * missing or null key keeps the default and a wrong type throws, so a caller gets a full record or
 * an exception. Two readers are softer: shared-rule dates and optional nested records become
 * absent when their JSON type is wrong. Some keys that are not kept are still type-checked, so a
 * malformed answer fails here.
 */
#include "data/domain/studio_models.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <string_view>

namespace kestrova {

namespace {

// Returned by reference, so the object has to outlive the call; the function-local static gives it
// that lifetime.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// Callers with a default pass the record's own freshly built member as `fallback`, so the default
// value is written once, in the struct.
QString text(const Json& object, const char* key, const QString& fallback = QString()) {
    return optText(object, key).value_or(fallback);
}

// Same fallback scheme as text(): an absent "output_count" leaves the 4 that the job record starts
// with.
std::int64_t integer(const Json& object, const char* key, std::int64_t fallback) {
    return optInt(object, key).value_or(fallback);
}

// An object kept whole, key order included; an empty object when missing or null.
Json objectCopy(const Json& object, const char* key) {
    // The pointer refers into `object`, so the value is copied for the record to outlive the
    // parsed answer.
    const Json* value = optObject(object, key);
    return value ? *value : Json::object();
}

// A missing array gives an empty list. One bad element fails the whole read, so a returned list
// has exactly one record for each array element, in the same order.
template <class Record>
QList<Record> list(const Json& object, const char* key) {
    const Json* array = optArray(object, key);
    if (!array) return {};
    QList<Record> records;
    records.reserve(qsizetype(array->size()));
    for (const Json& element : *array) {
        // Tested before Record::fromJson so that the error carries the key of the list.
        if (!element.is_object()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "对象数组"));
        records.append(Record::fromJson(element));
    }
    return records;
}

// A value that is not an object leaves the field absent instead of failing the read.
template <class Record>
std::optional<Record> ifObject(const Json& object, const char* key) {
    // Uses member() instead of optObject() because the latter treats a wrong type as an error.
    // Leniency ends at the outer type: an object with a badly typed field inside still throws from
    // Record::fromJson.
    const Json* value = member(object, key);
    if (!value || !value->is_object()) return std::nullopt;
    return Record::fromJson(*value);
}

// Keys that are read but not kept must still have their type when present.
void checkText(const Json& object, const char* key) {
    (void)optText(object, key);
}
void checkInt(const Json& object, const char* key) {
    (void)optInt(object, key);
}
void checkNumber(const Json& object, const char* key) {
    // Fetches the raw value because whole numbers and fractions are both accepted, which optInt
    // would not express.
    const Json* value = member(object, key);
    if (value && !value->is_number()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "数字"));
}
// "product_id", or "project_id" when the former is missing or null.
void checkProductId(const Json& object) {
    // "project_id" is looked at only as the substitute: with a text "product_id" present, a
    // numeric "project_id" passes; alone it fails the read.
    if (!optText(object, "product_id")) checkText(object, "project_id");
}

// ---- dates ----

struct Cursor {
    // A view, not a copy: the parsed text must stay alive as long as the cursor.
    std::string_view text;
    // Stays at or below text.size(), since it moves only past characters already seen; the
    // subtraction in digits() relies on this to not wrap.
    std::size_t pos = 0;

    [[nodiscard]] bool atEnd() const { return pos >= text.size(); }
    // The '\0' at the end matches none of the characters the parser asks for, so callers can
    // compare without a bounds check.
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : text[pos]; }
    // A mismatch leaves the position alone, which lets callers try alternatives one after another,
    // such as 'T' and then ' '.
    bool take(char c) {
        if (peek() != c) return false;
        ++pos;
        return true;
    }
    // Exactly `count` digits.
    bool digits(int count, int& out) {
        // Compares the remaining length first, so the loop can index without checking each
        // position.
        if (text.size() - pos < std::size_t(count)) return false;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text[pos + std::size_t(i)];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        // Position and `out` change only once all the digits have matched; a failed call leaves
        // both as they were.
        pos += std::size_t(count);
        out = value;
        return true;
    }
};

// An ISO 8601 date or date-time in UTC when it carries a zone (or `zonelessIsUtc` holds), in local
// time otherwise: "2024-05-01", then optionally "T" or " ", "HH:MM", ":SS",
// a fraction after "." or ",", and "Z" or an offset "+HH:MM" / "+HHMM". Anything else does not parse.
// Fractions finer than a millisecond are dropped.
std::optional<QDateTime> parseIsoDateTime(std::string_view input, bool zonelessIsUtc) {
    Cursor c{input};
    int year = 0, month = 0, day = 0;
    // Widths are fixed, so a month written as "5" instead of "05" does not parse.
    if (!c.digits(4, year) || !c.take('-') || !c.digits(2, month) || !c.take('-') || !c.digits(2, day)) {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // The digits alone would allow the 30th of February; QDate knows the calendar.
    if (!date.isValid()) return std::nullopt;

    // These zeros are the result for a bare date: midnight, with no offset recorded.
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    // Empty means that no zone was written, which differs from an offset of 0; the final return
    // depends on the difference.
    std::optional<int> offsetSeconds;
    if (!c.atEnd()) {
        if (!c.take('T') && !c.take(' ')) return std::nullopt;
        if (!c.digits(2, hour) || !c.take(':') || !c.digits(2, minute)) return std::nullopt;
        // Seconds are optional, and a fraction can follow only when seconds are present.
        if (c.take(':')) {
            if (!c.digits(2, second)) return std::nullopt;
            if (c.take('.') || c.take(',')) {
                int count = 0;
                while (c.peek() >= '0' && c.peek() <= '9') {
                    // Takes the first three digits and lets the loop consume the rest: "123456"
                    // gives 123 with `count` at 6.
                    if (count < 3) millisecond = millisecond * 10 + (c.peek() - '0');
                    ++count;
                    ++c.pos;
                }
                if (count == 0) return std::nullopt;
                // Scales short fractions up to milliseconds: ".5" arrives as 5 with `count` 1 and
                // is multiplied twice to 500.
                for (int i = count; i < 3; ++i) millisecond *= 10;
            }
        }
        if (c.take('Z') || c.take('z')) {
            offsetSeconds = 0;
        } else if (c.peek() == '+' || c.peek() == '-') {
            const int sign = c.peek() == '-' ? -1 : 1;
            ++c.pos;
            int offsetHours = 0, offsetMinutes = 0;
            if (!c.digits(2, offsetHours)) return std::nullopt;
            // The result is ignored on purpose, since the colon between offset hours and minutes
            // may be left out.
            c.take(':');
            if (!c.digits(2, offsetMinutes)) return std::nullopt;
            if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
            // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds; a minus sign negates hours and
            // minutes together.
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
        // Trailing characters reject the whole text, so no partly understood time is returned.
        if (!c.atEnd()) return std::nullopt;
    }
    const QTime time(hour, minute, second, millisecond);
    // QTime refuses hour 24 and second 60, so such texts give no date.
    if (!time.isValid()) return std::nullopt;

    // The offset says how far the written time is ahead of UTC, so it is subtracted: 08:00 at
    // "+08:00" is 28800 seconds ahead and becomes 00:00 UTC.
    if (offsetSeconds) return QDateTime(date, time, Qt::UTC).addSecs(-*offsetSeconds);
    return QDateTime(date, time, zonelessIsUtc ? Qt::UTC : Qt::LocalTime);
}

// The shared date rule: a text without zone counts as UTC; the result is in the machine's zone.
// Anything that is not a non-empty parseable text gives no date rather than failing the read.
std::optional<QDateTime> parseDateTime(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    const auto& raw = value->get_ref<const std::string&>();
    if (raw.empty()) return std::nullopt;
    // Always parsed as UTC or converted to it, so the zone conversion below starts from a definite
    // instant.
    auto parsed = parseIsoDateTime(raw, true);
    if (!parsed) return std::nullopt;
    // The machine's zone, looked up once: Qt's own local-time path re-reads the zone file for every
    // conversion, which made reading a long job list several times slower.
    static const QTimeZone machineZone = QTimeZone::systemTimeZone();
    // Both branches keep the instant and change only the zone it is expressed in; toLocalTime()
    // serves when no valid system zone was found. The static above is initialised once even if
    // several threads read records at the same time.
    return machineZone.isValid() ? parsed->toTimeZone(machineZone) : parsed->toLocalTime();
}

// Passes the raw member and not optText(), which would throw on a number where the shared rule
// wants an absent date.
std::optional<QDateTime> dateField(const Json& object, const char* key) {
    return parseDateTime(member(object, key));
}

}  // namespace

// The comparison is exact and case-sensitive, so an empty status, the default for a missing key,
// does not count as running.
bool isRunningJobStatus(const QString& status) {
    return status == job_status::kPending || status == job_status::kProcessing;
}

// Defined as the negation so that each status falls in exactly one of the two groups; a poller
// waiting for the end cannot hang on an unknown value.
bool isFinishedJobStatus(const QString& status) {
    return !isRunningJobStatus(status);
}

// The literals are only marked for extraction here; the lookup happens at the end of each call, so
// a label follows the translator installed at that moment. The context string must be the same in
// both places.
QString jobStatusLabel(const QString& status) {
    const char* label = nullptr;
    if (status == job_status::kPending) label = QT_TRANSLATE_NOOP("kestrova::JobStatus", "排队中");
    else if (status == job_status::kProcessing) label = QT_TRANSLATE_NOOP("kestrova::JobStatus", "进行中");
    else if (status == job_status::kSuccess) label = QT_TRANSLATE_NOOP("kestrova::JobStatus", "完成");
    else if (status == job_status::kPartialSuccess) label = QT_TRANSLATE_NOOP("kestrova::JobStatus", "部分完成");
    else if (status == job_status::kFailed) label = QT_TRANSLATE_NOOP("kestrova::JobStatus", "失败");
    else if (status == job_status::kCancelled) label = QT_TRANSLATE_NOOP("kestrova::JobStatus", "已取消");
    // A status the program does not know is shown as the service named it.
    return label ? QCoreApplication::translate("kestrova::JobStatus", label) : status;
}

StudioProject StudioProject::fromJson(const Json& json) {
    requireRecord(json);
    // Detail fields prefer the nested "product" object when it holds a non-null value.
    const Json* nested = optObject(json, "product");
    // Chosen key by key: a nested product that has "selling_points" but a null "brand" supplies
    // the first, while the brand comes from the flat record. The explicit return type avoids
    // copying a whole JSON object per lookup.
    const auto source = [&](const char* key) -> const Json& {
        return nested && member(*nested, key) ? *nested : json;
    };

    StudioProject p;
    p.id = text(json, "id");
    p.name = text(json, "name");
    p.product_name = optText(json, "product_name");
    // Only a missing or null "product_name" falls back to "name".
    if (!p.product_name) p.product_name = optText(json, "name");
    p.category = optText(json, "category");
    p.platform = text(json, "platform", p.platform);
    p.selling_points = optText(source("selling_points"), "selling_points");
    p.brand = optText(source("brand"), "brand");
    p.target_audience = optText(source("target_audience"), "target_audience");
    p.usage_scenario = optText(source("usage_scenario"), "usage_scenario");
    p.promotion = optText(source("promotion"), "promotion");
    p.raw_data = objectCopy(source("raw_data"), "raw_data");
    checkText(json, "status");
    checkText(json, "cover_asset_id");
    // The price is checked at the place the other detail fields come from, although it is not
    // stored.
    checkNumber(source("price"), "price");
    return p;
}

// The two position fields stay optional so that "no position sent" remains distinct from position
// 0.
StudioAsset StudioAsset::fromJson(const Json& json) {
    requireRecord(json);
    StudioAsset a;
    a.id = text(json, "id");
    a.asset_type = text(json, "asset_type");
    a.file_name = text(json, "file_name");
    a.public_url = optText(json, "public_url");
    a.thumbnail_url = optText(json, "thumbnail_url");
    a.creative_group = optText(json, "creative_group");
    a.creative_role = optText(json, "creative_role");
    a.creative_order = optInt(json, "creative_order");
    a.detail_sequence = optInt(json, "detail_sequence");
    checkProductId(json);
    checkInt(json, "detail_total");
    return a;
}

StudioImageJob StudioImageJob::fromJson(const Json& json) {
    requireRecord(json);
    StudioImageJob j;
    j.status = text(json, "status");
    j.progress = integer(json, "progress", j.progress);
    j.current_stage = text(json, "current_stage");
    j.output_count = integer(json, "output_count", j.output_count);
    j.success_count = integer(json, "success_count", j.success_count);
    // An unreadable start time leaves the job without one, whereas a badly typed counter next to
    // it fails the read.
    j.started_at = dateField(json, "started_at");
    j.result_assets = list<StudioAsset>(json, "result_assets");
    checkText(json, "id");
    checkProductId(json);
    checkInt(json, "failed_count");
    return j;
}

StudioImageProject StudioImageProject::fromJson(const Json& json) {
    requireRecord(json);
    StudioImageProject p;
    p.aspect_ratio = text(json, "aspect_ratio", p.aspect_ratio);
    p.generation_mode = text(json, "generation_mode", p.generation_mode);
    p.scene_template_id = optText(json, "scene_template_id");
    p.original_asset = ifObject<StudioAsset>(json, "original_asset");
    p.original_assets = list<StudioAsset>(json, "original_assets");
    // Runs after both originals are read, and only for an empty list, so a single original already
    // in the list is not added twice.
    if (p.original_assets.isEmpty() && p.original_asset) p.original_assets.append(*p.original_asset);
    p.cutout_asset = ifObject<StudioAsset>(json, "cutout_asset");
    p.result_assets = list<StudioAsset>(json, "result_assets");
    // Anything but an object here means no job yet; a job object with a wrong type inside still
    // fails the whole workspace.
    p.latest_job = ifObject<StudioImageJob>(json, "latest_job");
    checkText(json, "id");
    checkInt(json, "output_count");
    const Json* product = optObject(json, "product");
    if (!product) product = optObject(json, "project");
    // Parsed only for its type checks and then dropped: a malformed product fails the workspace
    // read. "project" is consulted only when "product" is missing or null.
    if (product) (void)StudioProject::fromJson(*product);
    return p;
}

// Three keys are checked but not kept; only the id and the name reach the caller.
StudioSceneTemplate StudioSceneTemplate::fromJson(const Json& json) {
    requireRecord(json);
    StudioSceneTemplate t;
    t.id = text(json, "id");
    t.name = text(json, "name");
    checkText(json, "category");
    checkText(json, "platform");
    checkText(json, "description");
    return t;
}

StudioContent StudioContent::fromJson(const Json& json) {
    requireRecord(json);
    StudioContent c;
    c.id = text(json, "id");
    c.platform = text(json, "platform", c.platform);
    c.generation_style = optText(json, "generation_style");
    c.poster_visual_direction = optText(json, "poster_visual_direction");
    // Its own rule: read as text; without zone the text is local time.
    if (const Json* createdAt = member(json, "created_at")) {
        // Stricter than the shared rule: a number here fails the read, while a text that does not
        // parse merely leaves the date absent.
        if (!createdAt->is_string()) typeError("created_at", QT_TRANSLATE_NOOP("kestrova::Errors", "文本"));
        c.created_at = parseIsoDateTime(createdAt->get_ref<const std::string&>(), false);
    }
    // Each section stays optional, so a plan that lacks one can be told from a plan whose section
    // is present.
    c.title = optText(json, "title");
    c.hook = optText(json, "hook");
    c.poster_copy = optText(json, "poster_copy");
    c.short_copy = optText(json, "short_copy");
    c.video_script = optText(json, "video_script");
    c.storyboard = optText(json, "storyboard");
    c.live_script = optText(json, "live_script");
    c.xiaohongshu_note = optText(json, "xiaohongshu_note");
    c.tiktok_copy = optText(json, "tiktok_copy");
    c.comment_guide = optText(json, "comment_guide");
    c.private_domain_script = optText(json, "private_domain_script");
    c.risk_warnings = optText(json, "risk_warnings");
    c.keywords = optText(json, "keywords");
    checkProductId(json);
    return c;
}

StudioCopyJob StudioCopyJob::fromJson(const Json& json) {
    requireRecord(json);
    StudioCopyJob j;
    // The job may come without its plan, so callers have to test `content` before using it.
    j.content = ifObject<StudioContent>(json, "content");
    checkText(json, "id");
    checkProductId(json);
    for (const char* key : {"status", "current_stage", "platform", "public_engine_name"})
        checkText(json, key);
    return j;
}

StudioPosterTemplate StudioPosterTemplate::fromJson(const Json& json) {
    requireRecord(json);
    StudioPosterTemplate t;
    t.id = text(json, "id");
    t.name = text(json, "name");
    t.layout = objectCopy(json, "layout");
    checkText(json, "platform");
    checkInt(json, "width");
    checkInt(json, "height");
    return t;
}

StudioPosterDraft StudioPosterDraft::fromJson(const Json& json) {
    requireRecord(json);
    StudioPosterDraft d;
    d.id = text(json, "id");
    d.template_id = optText(json, "template_id");
    d.source_content_id = optText(json, "source_content_id");
    // Kept as raw JSON with its key order, so the canvas can be sent back in an update without
    // this layer knowing its structure.
    d.canvas_schema = objectCopy(json, "canvas_schema");
    d.preview_asset_id = optText(json, "preview_asset_id");
    checkProductId(json);
    checkText(json, "name");
    checkText(json, "export_asset_id");
    checkInt(json, "width");
    checkInt(json, "height");
    return d;
}

StudioPosterGeneration StudioPosterGeneration::fromJson(const Json& json) {
    requireRecord(json);
    StudioPosterGeneration g;
    const Json* poster = optObject(json, "poster");
    // A missing poster is read from an empty object and gives a default record with an empty id,
    // so callers get no null to test for. The asset below follows the same rule.
    g.poster = StudioPosterDraft::fromJson(poster ? *poster : emptyObject());
    const Json* asset = optObject(json, "asset");
    g.asset = StudioAsset::fromJson(asset ? *asset : emptyObject());
    g.deduplicated = optBool(json, "deduplicated").value_or(false);
    checkInt(json, "quota_consumed");
    return g;
}

StudioBatchItem StudioBatchItem::fromJson(const Json& json) {
    requireRecord(json);
    StudioBatchItem i;
    i.product_name = optText(json, "product_name");
    // Kept as text so that values outside the known set survive and can still be shown by
    // jobStatusLabel().
    i.status = text(json, "status");
    i.error_message = optText(json, "error_message");
    checkText(json, "product_id");
    checkText(json, "job_id");
    return i;
}

StudioBatchRun StudioBatchRun::fromJson(const Json& json) {
    requireRecord(json);
    StudioBatchRun r;
    r.id = text(json, "id");
    r.operation = text(json, "operation");
    r.status = text(json, "status");
    // The counters are taken as sent; nothing here checks that successes and failures add up to
    // the total.
    r.progress = integer(json, "progress", r.progress);
    r.total_count = integer(json, "total_count", r.total_count);
    r.success_count = integer(json, "success_count", r.success_count);
    r.failed_count = integer(json, "failed_count", r.failed_count);
    r.current_stage = text(json, "current_stage");
    r.items = list<StudioBatchItem>(json, "items");
    return r;
}

StudioUnifiedJob StudioUnifiedJob::fromJson(const Json& json) {
    requireRecord(json);
    StudioUnifiedJob j;
    j.id = text(json, "id");
    j.job_kind = text(json, "job_kind");
    j.product_name = optText(json, "product_name");
    // "project_name" is the second choice, used when "product_name" is missing or null.
    if (!j.product_name) j.product_name = optText(json, "project_name");
    j.status = text(json, "status");
    j.current_stage = text(json, "current_stage");
    j.public_engine_name = text(json, "public_engine_name", j.public_engine_name);
    j.summary = text(json, "summary");
    j.started_at = dateField(json, "started_at");
    j.finished_at = dateField(json, "finished_at");
    return j;
}

}  // namespace kestrova
