// The billing page at the window's first size: the coin packs share the purchase card's width.
#include <algorithm>

#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

using BillingScreenTest = ProgramTest;

// At 1480 × 940 the three packs stand in one row from the card's left edge to its right one,
// with no empty column beside them and no pack wrapped below.
TEST_F(BillingScreenTest, PacksFillOneRowAtTheFirstWindowSize) {
    LogCapture log;
    started.window->resize(1480, 940);
    signInThroughScreen();
    click("nav:/billing");
    waitForPage();
    QQuickItem* page = item("billingPage");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(page, QStringLiteral("¥9.90")); }, 10000));
    ASSERT_EQ(started.window->size(), QSize(1480, 940));

    QQuickItem* grid = item("packTiles");
    QQuickItem* card = item("purchaseCard");
    ASSERT_TRUE(grid && card);
    const auto tiles = [&] {
        QList<QRectF> rects;
        for (QQuickItem* child : grid->childItems()) {
            if (child->objectName().startsWith(QLatin1String("packTile:")) && child->isVisible())
                rects << child->mapRectToScene(child->boundingRect());
        }
        std::sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        return rects;
    };
    // Lets the layouts settle after the packs arrived; the checks below say what is wrong if they never do.
    (void)QTest::qWaitFor([&] {
        const QList<QRectF> rects = tiles();
        return rects.size() == 3 && rects.first().top() == rects.last().top() && rects.first().width() > 0;
    }, 3000);

    const QList<QRectF> rects = tiles();
    ASSERT_EQ(rects.size(), 3);
    const QRectF inside = card->mapRectToScene(card->boundingRect());
    for (const QRectF& rect : rects) {
        EXPECT_EQ(rect.top(), rects.first().top()) << "a pack wrapped below";
        EXPECT_NEAR(rect.width(), rects.first().width(), 1);
        EXPECT_GE(rect.width(), 200);
    }
    // Same margin on both sides of the row (tiles are whole pixels wide), and only the gap between neighbours.
    EXPECT_NEAR(rects.first().left() - inside.left(), inside.right() - rects.last().right(), 3);
    EXPECT_LT(inside.right() - rects.last().right(), 30);
    for (qsizetype i = 1; i < rects.size(); ++i) EXPECT_LT(rects[i].left() - rects[i - 1].right(), 16);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
