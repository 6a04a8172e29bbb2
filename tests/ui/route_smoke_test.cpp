// Every page the router knows, loaded signed in against the stand-in: a QML warning fails.
#include "shared/pages/page_registry.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

using RouteSmokeTest = ProgramTest;

TEST_F(RouteSmokeTest, EveryRouteLoadsWithoutWarnings) {
    signInThroughScreen();
    QStringList routes = registeredPaths();
    for (const auto& entry : navigationItems()) {
        if (!routes.contains(entry.route)) routes << entry.route;
    }
    routes.removeAll(QStringLiteral("/launch"));  // shown before sign-in, above
    ASSERT_GE(routes.size(), 3);
    for (const auto& route : routes) {
        LogCapture log;
        router().go(route);
        ASSERT_EQ(router().path(), route);
        waitForPage();
        QTest::qWait(150);  // let the page's first load land
        EXPECT_TRUE(qmlProblems(log).isEmpty()) << route.toStdString() << ":\n"
                                                << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
}  // namespace kestrova::testkit
