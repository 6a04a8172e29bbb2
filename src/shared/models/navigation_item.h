#pragma once
#include <QList>
#include <QString>

namespace kestrova {

// One entry of the workspace sidebar.
struct NavigationItem {
    QString label;
    QString route;
    QString icon;  // icon file name under assets/icons, without extension
};

// The sidebar's ten entries, in display order.
[[nodiscard]] const QList<NavigationItem>& navigationItems();

// The entry whose route equals the location's path; the first entry when none does.
[[nodiscard]] const NavigationItem& navigationItemForRoute(const QString& location);

}  // namespace kestrova
