/*
 * Turns the dashboard's JSON into typed records and holds small rules for showing them. fromJson
 * reads counts as optional, with 0 as default, and passes each list through listOf, whose
 * callbacks demand the text fields an entry needs. A missing required text throws, so the caller
 * gets a whole summary or none.
 */
#include "features/dashboard/domain/dashboard_models.h"

#include <QCoreApplication>

namespace kestrova {

namespace {

QString requiredText(const Json& object, const char* key) {
    auto value = optText(object, key);
    if (!value) throw DecodingError(QCoreApplication::translate("kestrova::DashboardModels", "缺少字段 %1。").arg(QString::fromUtf8(key)));
    return *value;
}

// A missing array gives an empty list, whereas a bad element throws and ends the whole read. Each
// element is checked to be an object before the callback sees it.
template <class T, class Read>
QList<T> listOf(const Json& json, const char* key, Read read) {
    QList<T> items;
    const Json* array = optArray(json, key);
    if (!array) return items;
    for (const Json& element : *array) {
        requireObject(element, key);
        items.append(read(element));
    }
    return items;
}

}  // namespace

DashboardSummary DashboardSummary::fromJson(const Json& json) {
    requireObject(json, "dashboard summary");
    DashboardSummary summary;
    summary.monthlyImageCount = optInt(json, "monthly_image_count").value_or(0);
    summary.monthlyCopyCount = optInt(json, "monthly_copy_count").value_or(0);
    summary.monthlyPosterExportCount = optInt(json, "monthly_poster_export_count").value_or(0);
    summary.completedProjectCount = optInt(json, "completed_project_count").value_or(0);
    summary.savedHours = optInt(json, "saved_hours").value_or(0);
    // The ids, and the job type further down, are demanded but not stored: an entry without them
    // is refused although nothing here keeps the value.
    summary.recentProjects = listOf<DashboardProject>(json, "recent_projects", [](const Json& e) {
        (void)requiredText(e, "id");
        DashboardProject project;
        project.name = requiredText(e, "name");
        project.platform = requiredText(e, "platform");
        project.status = requiredText(e, "status");
        project.updatedAt = requiredText(e, "updated_at");
        // Without a colour in the reply, the default set in DashboardProject stays.
        project.coverColor = optText(e, "cover_color").value_or(project.coverColor);
        return project;
    });
    summary.recentJobs = listOf<DashboardJob>(json, "recent_jobs", [](const Json& e) {
        (void)requiredText(e, "id");
        (void)requiredText(e, "type");
        DashboardJob job;
        job.name = requiredText(e, "name");
        job.status = requiredText(e, "status");
        job.progress = optInt(e, "progress").value_or(0);
        job.timestamp = requiredText(e, "timestamp");
        return job;
    });
    summary.recommendedTemplates = listOf<DashboardTemplate>(json, "recommended_templates", [](const Json& e) {
        (void)requiredText(e, "id");
        return DashboardTemplate{requiredText(e, "name"), requiredText(e, "platform"), requiredText(e, "type")};
    });
    summary.valueAddedServices = listOf<DashboardServiceEntry>(json, "value_added_services", [](const Json& e) {
        return DashboardServiceEntry{requiredText(e, "title"), optText(e, "description").value_or(QString())};
    });
    return summary;
}

// Looks at three lists alone; counts above zero or value-added services do not make a summary
// non-empty.
bool DashboardSummary::isEmpty() const {
    return recentProjects.isEmpty() && recentJobs.isEmpty() && recommendedTemplates.isEmpty();
}

std::optional<QColor> parseProjectHex(const QString& text) {
    QString digits = text;
    const auto hash = digits.indexOf(QLatin1Char('#'));
    if (hash >= 0) digits.remove(hash, 1);
    // At most 14 digits plus the two of "FF" make 16 hex digits, which just fit the 64 bits parsed
    // below.
    if (digits.isEmpty() || digits.size() > 14) return std::nullopt;
    bool ok = false;
    // "FF" in front makes six digits opaque; with eight digits it falls above bit 31.
    const quint64 value = (QStringLiteral("FF") + digits).toULongLong(&ok, 16);
    if (!ok) return std::nullopt;
    // Keeps the low 32 bits as alpha, red, green, blue. "#336699" becomes FF336699 and is opaque;
    // "80336699" becomes FF80336699, loses the leading FF and keeps its own alpha of 80.
    const auto argb = quint32(value & 0xFFFFFFFFu);
    return QColor::fromRgba(argb);
}

// The limits belong to the wider layout: 1280 gives three columns, 1279 two, 860 two and 859 one.
int dashboardMetricColumns(double width) { return width >= 1280 ? 3 : width >= 860 ? 2 : 1; }
int dashboardQuotaColumns(double width) { return width >= 1180 ? 3 : width >= 820 ? 2 : 1; }
bool dashboardListsSideBySide(double width) { return width >= 1180; }

}  // namespace kestrova
