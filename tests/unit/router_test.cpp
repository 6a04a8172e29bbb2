/*
 * Checks three parts of routing: where redirectFor sends a path for a given account state, what
 * the registered pages put in the sidebar, and how RouteLocation carries a query. The redirect
 * cases run from a table and pass every input explicitly. The sidebar test depends on shared
 * registration, so it calls registerAllPages before it asks for items.
 */
#include <gtest/gtest.h>

#include "app/router/app_router.h"
#include "app/feature_wiring.h"
#include "shared/pages/page_registry.h"

using namespace kestrova;

namespace {

struct RedirectCase {
    const char* name;
    const char* path;
    bool showLaunch;
    bool signedIn;
    // Target when a signed-in user opens /launch; it may carry a query, as in
    // /product-images?productId=p-1, which must come through unchanged.
    const char* home;
    const char* expected;  // nullptr: stay
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

class RedirectRule : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectRule, SendsWhereTheAccountAllows) {
    const auto& c = GetParam();
    const auto target = redirectFor(QString::fromLatin1(c.path),
                                    RedirectInputs{c.showLaunch, c.signedIn, QString::fromLatin1(c.home)});
    // A null expected means no redirect at all, which differs from a redirect to the same path.
    if (c.expected) {
        ASSERT_TRUE(target);
        EXPECT_EQ(target->toStdString(), c.expected);
    } else {
        // The streamed text is evaluated only when the check fails, that is when target holds a
        // value, so the dereference is valid there.
        EXPECT_FALSE(target) << target->toStdString();
    }
}

// The same unknown path has two outcomes: /nowhere leads to /launch while signed out, but gives no
// redirect while signed in. The alias /projects becomes /products, while /jobs is left where it
// is.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectRule,
    ::testing::Values(RedirectCase{"signed_out_workspace", "/dashboard", true, false, "/dashboard", "/launch"},
                      RedirectCase{"signed_out_launch", "/launch", true, false, "/dashboard", nullptr},
                      RedirectCase{"signed_in_launch_default", "/launch", false, true, "/dashboard", "/dashboard"},
                      RedirectCase{"signed_in_launch_last_route", "/launch", false, true,
                                   "/product-images?productId=p-1", "/product-images?productId=p-1"},
                      RedirectCase{"signed_in_workspace", "/jobs", false, true, "/dashboard", nullptr},
                      RedirectCase{"projects_alias", "/projects", false, true, "/dashboard", "/products"},
                      RedirectCase{"unknown_while_signed_out", "/nowhere", true, false, "/dashboard", "/launch"},
                      RedirectCase{"unknown_while_signed_in", "/nowhere", false, true, "/dashboard", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationItems, ElevenEntriesAndLookupByPath) {
    // The sidebar is what the features registered.
    registerAllPages();
    const QList<NavigationItem> items = navigationItems();
    ASSERT_EQ(items.size(), 11);
    // The record of saved files comes right after the material library.
    qsizetype materials = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].route == QLatin1String("/materials")) materials = i;
    }
    // These two are fatal checks because the lines below index materials + 1, which must be inside
    // the list.
    ASSERT_GE(materials, 0);
    ASSERT_LT(materials + 1, items.size());
    EXPECT_EQ(items[materials + 1].route, QStringLiteral("/saved-files"));
    EXPECT_EQ(items[materials + 1].label, QStringLiteral("保存记录"));
    EXPECT_EQ(navigationItemForRoute(QStringLiteral("/product-images?productId=abc")).label,
              QStringLiteral("算法生成商品图"));
    EXPECT_EQ(navigationItemForRoute(QStringLiteral("/settings")).label, QStringLiteral("设置"));
    // An unregistered route still yields an item, the one labelled 工作台, and the query in the first
    // lookup above does not prevent a match.
    EXPECT_EQ(navigationItemForRoute(QStringLiteral("/unknown")).label, QStringLiteral("工作台"));
}

TEST(RouteLocation, KeepsTheQueryEncoded) {
    // The value holds an encoded slash and space. Parsing, writing with toString and parsing again
    // must still give a/b c, so the encoding may be neither lost nor applied twice.
    const auto location = RouteLocation::parse(QStringLiteral("/product-images?productId=a%2Fb%20c"));
    EXPECT_EQ(location.path, QStringLiteral("/product-images"));
    EXPECT_EQ(location.query.queryItemValue(QStringLiteral("productId"), QUrl::FullyDecoded), QStringLiteral("a/b c"));
    EXPECT_EQ(RouteLocation::parse(location.toString()).query.queryItemValue(QStringLiteral("productId"),
                                                                            QUrl::FullyDecoded),
              QStringLiteral("a/b c"));
}

}  // namespace
