/*
 * Serves a fixed table of sidebar entries and finds the one that belongs to a location. Both
 * functions return references into the same static list, so they stay valid while the program runs
 * normally.
 */
#include "shared/models/navigation_item.h"

#include <QUrl>

namespace kestrova {

// The table is built on the first call. Its order matters beyond display, since the first entry is
// also the fallback of navigationItemForRoute().
const QList<NavigationItem>& navigationItems() {
    static const QList<NavigationItem> items{
        {QStringLiteral("工作台"), QStringLiteral("/dashboard"), QStringLiteral("grid")},
        {QStringLiteral("商品中心"), QStringLiteral("/products"), QStringLiteral("inventory")},
        {QStringLiteral("算法生成商品图"), QStringLiteral("/product-images"), QStringLiteral("mosaic")},
        {QStringLiteral("算法生成商品文案"), QStringLiteral("/product-copy"), QStringLiteral("note")},
        {QStringLiteral("批量生成"), QStringLiteral("/batch-generation"), QStringLiteral("layers")},
        {QStringLiteral("海报工作台"), QStringLiteral("/poster-editor"), QStringLiteral("palette")},
        {QStringLiteral("素材库"), QStringLiteral("/materials"), QStringLiteral("folder")},
        {QStringLiteral("生成任务"), QStringLiteral("/jobs"), QStringLiteral("clock")},
        {QStringLiteral("服务额度"), QStringLiteral("/billing"), QStringLiteral("coins")},
        {QStringLiteral("设置"), QStringLiteral("/settings"), QStringLiteral("gear")},
    };
    return items;
}

const NavigationItem& navigationItemForRoute(const QString& location) {
    // The query is cut off first, so "/jobs?id=7" finds "/jobs". The rest must match exactly:
    // "/jobs/7" falls back to the first entry.
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    for (const auto& item : navigationItems()) {
        if (item.route == path) return item;
    }
    return navigationItems().first();
}

}  // namespace kestrova
