#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace kestrova {

class PageState;
class ProviderContainer;

// A location: a path and its query, as the router and the last-route preference keep it.
struct RouteLocation {
    QString path;
    QUrlQuery query;

    [[nodiscard]] static RouteLocation parse(const QString& location);
    [[nodiscard]] QString toString() const;
    // One query value, decoded; empty when absent.
    [[nodiscard]] QString value(const QString& key) const;
};

// Builds the state object of a routed page; the router owns and destroys it.
using PageStateFactory = std::function<PageState*(ProviderContainer&, const RouteLocation&)>;

// The translation context of the sidebar's labels: a feature marks its label with
// QT_TRANSLATE_NOOP("Sidebar", "…"), and navigationItems() gives it in the language spoken.
inline constexpr const char* kSidebarContext = "Sidebar";

// A page's place in the workspace sidebar: lower `order` comes first.
struct SidebarEntry {
    QString label;  // the source text
    QString icon;  // icon file name under assets/icons, without extension
    int order = 0;
};

// One entry of the workspace sidebar.
struct NavigationItem {
    QString label;
    QString route;
    QString icon;
};

// Features register their pages here; the router and the sidebar read them. A page with a
// sidebar entry is a workspace page shown inside the shell. Registering a path again replaces its
// view and state; its sidebar entry stays unless a new one is given.
void registerPage(const QString& path, const QString& qmlUrl, PageStateFactory factory,
                  std::optional<SidebarEntry> sidebar = std::nullopt);

struct RegisteredPage {
    QString qmlUrl;
    PageStateFactory factory;
    std::optional<SidebarEntry> sidebar;
};
// The page registered for `path`, or nothing.
[[nodiscard]] const RegisteredPage* registeredPage(const QString& path);
// Every path with a registered page, sorted.
[[nodiscard]] QStringList registeredPaths();

// The sidebar's entries, in display order.
[[nodiscard]] QList<NavigationItem> navigationItems();
// The entry whose route equals the location's path; the first entry when none does.
[[nodiscard]] NavigationItem navigationItemForRoute(const QString& location);

}  // namespace kestrova
