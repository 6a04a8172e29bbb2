/*
 * Keeps the process-wide table of pages by path and derives the sidebar from it. registerPage()
 * fills the table, while lookups and lists read it afresh on each call, so later registrations
 * show up without a refresh step. RouteLocation splits a location into path and query and joins
 * them again.
 */
#include "shared/pages/page_registry.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrl>

#include <algorithm>

namespace kestrova {

namespace {
QHash<QString, RegisteredPage>& registry() {
    static QHash<QString, RegisteredPage> pages;
    return pages;
}
}  // namespace

// The first "?" divides the text and later ones stay in the query. An empty path becomes "/", so
// "?tab=2" reads as "/" with tab=2.
RouteLocation RouteLocation::parse(const QString& location) {
    RouteLocation parsed;
    const QString text = location.trimmed();
    const auto mark = text.indexOf(QLatin1Char('?'));
    parsed.path = mark < 0 ? text : text.left(mark);
    if (parsed.path.isEmpty()) parsed.path = QStringLiteral("/");
    if (mark >= 0) parsed.query = QUrlQuery(text.mid(mark + 1));
    return parsed;
}

QString RouteLocation::toString() const {
    const QString q = query.toString(QUrl::FullyEncoded);
    // An empty query drops its mark, so "/jobs?" parsed and written again is "/jobs".
    return q.isEmpty() ? path : path + QLatin1Char('?') + q;
}

QString RouteLocation::value(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }

void registerPage(const QString& path, const QString& qmlUrl, PageStateFactory factory,
                  std::optional<SidebarEntry> sidebar) {
    // A page registered again (a bench's own state, say) keeps its place in the sidebar.
    if (!sidebar) {
        // The old entry has to be copied before insert() overwrites the record that `previous`
        // points to.
        if (const RegisteredPage* previous = registeredPage(path)) sidebar = previous->sidebar;
    }
    registry().insert(path, RegisteredPage{qmlUrl, std::move(factory), std::move(sidebar)});
}

// The pointer leads into the hash, and a later registerPage() may move or replace the record, so
// use it at once rather than keeping it.
const RegisteredPage* registeredPage(const QString& path) {
    const auto it = registry().constFind(path);
    return it == registry().constEnd() ? nullptr : &*it;
}

QStringList registeredPaths() {
    QStringList paths = registry().keys();
    paths.sort();
    return paths;
}

QList<NavigationItem> navigationItems() {
    struct Ordered {
        int order;
        NavigationItem item;
    };
    QList<Ordered> entries;
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        if (it->sidebar) {
            // Translated on every call, so a list fetched after a language change has the new
            // labels.
            const QString label = QCoreApplication::translate(kSidebarContext, it->sidebar->label.toUtf8().constData());
            entries.append({it->sidebar->order, {label, it.key(), it->sidebar->icon}});
        }
    }
    // A hash has no stable order; breaking ties by route makes pages with equal `order` come out
    // the same way each time.
    std::sort(entries.begin(), entries.end(), [](const Ordered& a, const Ordered& b) {
        return a.order != b.order ? a.order < b.order : a.item.route < b.item.route;
    });
    QList<NavigationItem> items;
    items.reserve(entries.size());
    for (const auto& entry : entries) items.append(entry.item);
    return items;
}

NavigationItem navigationItemForRoute(const QString& location) {
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    const auto items = navigationItems();
    for (const auto& item : items) {
        if (item.route == path) return item;
    }
    // With no sidebar entries at all, value(0) gives an empty item where first() would be invalid.
    return items.value(0);
}

}  // namespace kestrova
