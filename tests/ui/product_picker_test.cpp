// The one product drop-down of the three workbenches, used with the keyboard offscreen.
#include "features/projects/presentation/product_chooser.h"
#include "shared/pages/page_state.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

// Runs one keyboard scenario on three screens, each described by its navigation item and the
// object name of its product drop-down. The test signs in, creates two products, opens the screen
// and then compares the chooser object published by the page state with what the drop-down
// displays. The products have to exist before the navigation, because the chosen row and the row
// count are checked on the page's first load.
struct PickerCase {
    const char* name;
    const char* nav;
    const char* picker;
};
inline void PrintTo(const PickerCase& c, std::ostream* os) {
    *os << c.name;
}

class ProductPickerScreens : public ProgramTest, public ::testing::WithParamInterface<PickerCase> {
protected:
    void configure(local::Options& options) override { options.jobDuration = std::chrono::milliseconds(400); }
};

TEST_P(ProductPickerScreens, ArrowKeysChooseAnotherProduct) {
    LogCapture log;
    signInThroughScreen();
    createProduct(QStringLiteral("桂花糕"));
    createProduct(QStringLiteral("青团"));

    click(GetParam().nav);
    waitForPage();
    PageState* state = router().pageState();
    ASSERT_TRUE(state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->loading(); }, 10000));
    // Read as a dynamic property, so the test needs no concrete page state type and the same body
    // serves all three screens.
    auto* chooser = qobject_cast<ProductChooser*>(state->property("chooser").value<QObject*>());
    ASSERT_TRUE(chooser);
    QQuickItem* picker = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (picker = item(GetParam().picker)) && picker->isVisible(); }, 5000));
    const auto nameAt = [&](int row) {
        return chooser->productList()->at(row).value(QStringLiteral("name")).toString();
    };
    // A start of -1 would mean nothing is chosen, and nameAt() would then ask the list for a row
    // it does not have.
    const int start = chooser->chosenIndex();
    ASSERT_GE(start, 0);
    EXPECT_EQ(picker->property("displayText").toString(), nameAt(start));
    EXPECT_EQ(picker->property("count").toInt(), 2);

    picker->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker->hasActiveFocus());
    // Which product is chosen first does not matter: from row 0 Down must lead to 1, from row 1 Up
    // must lead to 0.
    const int next = start == 0 ? 1 : 0;
    QTest::keyClick(started.window.get(), start == 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->chosenIndex() == next; }, 3000));
    EXPECT_EQ(picker->property("displayText").toString(), nameAt(next));
    // Switching products must keep the same chooser object; the checks below still use the pointer
    // taken at the start.
    EXPECT_EQ(state->property("chooser").value<QObject*>(), chooser);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->loading(); }, 10000));
    QTest::qWait(100);  // the product's own load lands
    // Checked a second time after the loads, so that a late answer putting the old choice back is
    // noticed.
    EXPECT_EQ(chooser->chosenIndex(), next);
    EXPECT_EQ(picker->property("currentIndex").toInt(), next);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Workbenches, ProductPickerScreens,
    ::testing::Values(PickerCase{"ProductImages", "nav:/product-images", "productChooser"},
                      PickerCase{"Copy", "nav:/product-copy", "copyProductChooser"},
                      PickerCase{"Posters", "nav:/poster-editor", "posterProductChooser"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::testkit
