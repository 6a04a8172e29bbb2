#pragma once
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

#include "core/json/json.h"

namespace kestrova {

// What the home dashboard shows of one recent product.
struct DashboardProject {
    QString name;
    QString platform;
    QString status;
    QString updatedAt;  // shown as sent
    QString coverColor;  // "#RRGGBB"; empty when the service sent none
};

struct DashboardJob {
    QString name;
    QString status;
    std::int64_t progress = 0;
    QString timestamp;  // shown as sent
};

struct DashboardTemplate {
    QString name;
    QString platform;
    QString type;
};

struct DashboardServiceEntry {
    QString title;
    QString description;
};

// The dashboard summary. A required key that is missing, null or not a text fails the whole read.
struct DashboardSummary {
    std::int64_t monthlyImageCount = 0;
    std::int64_t monthlyCopyCount = 0;
    std::int64_t monthlyPosterExportCount = 0;
    std::int64_t completedProjectCount = 0;
    std::int64_t savedHours = 0;
    QList<DashboardProject> recentProjects;
    QList<DashboardJob> recentJobs;
    QList<DashboardTemplate> recommendedTemplates;
    QList<DashboardServiceEntry> valueAddedServices;

    [[nodiscard]] static DashboardSummary fromJson(const Json& json);
    // Nothing to show: no recent products, no recent jobs, no recommended templates.
    [[nodiscard]] bool isEmpty() const;
};

// "#" and hexadecimal digits as a colour: six digits are opaque, eight keep their own alpha.
// Nothing when the text is not such a colour.
[[nodiscard]] std::optional<QColor> parseProjectHex(const QString& text);

// Columns of the dashboard's grids and whether the lists stand side by side, by available width.
[[nodiscard]] int dashboardMetricColumns(double width);
[[nodiscard]] int dashboardQuotaColumns(double width);
[[nodiscard]] bool dashboardListsSideBySide(double width);

}  // namespace kestrova
