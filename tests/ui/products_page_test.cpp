// The product form typed into as a person does.
#include "features/projects/presentation/pages/projects_page_state.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

// Drives the product form through clicks, single key presses and committed text, then reads the
// outcome from the page state behind it. Each test begins with openProducts(), which signs in,
// opens the page and waits for its first load. The state is fetched anew from the router at each
// use, so no pointer is kept across a page change.
class ProductsPageTest : public ProgramTest {
protected:
    void openProducts() {
        signInThroughScreen();
        click("nav:/products");
        waitForPage();
        // state() is null while the router's page state is missing or of another type, so each
        // poll tests the pointer before asking about loading.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() != nullptr && !state()->loading(); }, 10000));
    }
    ProjectsPageState* state() const { return qobject_cast<ProjectsPageState*>(router().pageState()); }
    [[nodiscard]] bool hasFocus(const char* name) const {
        QQuickItem* focused = started.window->activeFocusItem();
        // The window's active item may be an unnamed text input inside the named control, so the
        // search climbs the parents until a name matches. With no focused item the loop does not
        // run and the answer is false.
        for (QQuickItem* at = focused; at; at = at->parentItem()) {
            if (at->objectName() == QLatin1String(name)) return true;
        }
        return false;
    }
};

// Each keystroke only changes that field's text: the field keeps its focus and every character.
TEST_F(ProductsPageTest, InformationFieldTakesEveryTypedCharacter) {
    LogCapture log;
    openProducts();
    click("moreFactsToggle");
    click("extraInput_origin_traceability");
    for (const char ch : std::string("abc")) {
        QTest::keyClick(started.window.get(), ch);
        EXPECT_TRUE(hasFocus("extraInput_origin_traceability")) << "focus lost after " << ch;
    }
    // The leading space is part of the committed text: "abc" followed by it must give one string
    // with the space kept in the middle.
    commitText(QStringLiteral(" 内蒙古乌兰察布"));
    EXPECT_EQ(state()->extraInput(QStringLiteral("origin_traceability")), QStringLiteral("abc 内蒙古乌兰察布"));
    QTest::keyClick(started.window.get(), Qt::Key_Return);
    // Return turns the typed text into an entry and empties the input, so both sides are checked:
    // one entry in the list, nothing left in the field.
    EXPECT_EQ(state()->extraEntries(QStringLiteral("origin_traceability")), QStringList{QStringLiteral("abc 内蒙古乌兰察布")});
    EXPECT_EQ(state()->extraInput(QStringLiteral("origin_traceability")), QString());
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Suggestions arriving while the edit dialog is open must not take the edit with them.
TEST_F(ProductsPageTest, SellingPointEditSurvivesSuggestionsArriving) {
    LogCapture log;
    openProducts();
    type("productNameField", QStringLiteral("Linseed Oil"));
    // The categories are set on the state directly; this test is about the selling points, not
    // about choosing a category on screen.
    state()->setPrimaryCategory(QStringLiteral("食品饮料"));
    state()->setSecondaryCategory(QStringLiteral("粮油调味"));
    click("sellingPointInput");
    commitText(QStringLiteral("冷榨"));
    QTest::keyClick(started.window.get(), Qt::Key_Return);
    ASSERT_EQ(state()->sellingPoints(), QStringList{QStringLiteral("冷榨")});

    click("sellingPoint:0:tap");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("entryDialogField") && item("entryDialogField")->isVisible(); }, 3000));
    state()->suggestSellingPoints();
    // More than one point means suggestions have joined the typed one while the dialog is still
    // open on entry 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->sellingPoints().size() > 1; }, 10000));

    item("entryDialogField")->setProperty("text", QStringLiteral("低温冷榨"));
    click("entryDialogSave");
    // The edit must land on the entry it was opened for, replacing 冷榨 at index 0. value(0) gives
    // an empty string for an empty list, so that case fails the comparison instead of reading out
    // of range.
    EXPECT_EQ(state()->sellingPoints().value(0), QStringLiteral("低温冷榨"));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProductsPageTest, StoryIsAMultiLineInput) {
    openProducts();
    click("moreFactsToggle");
    click("productStoryField");
    commitText(QStringLiteral("第一行"));
    QTest::keyClick(started.window.get(), Qt::Key_Return);
    commitText(QStringLiteral("第二行"));
    // In this field Return adds a line break to the text, unlike the entry inputs above, where it
    // finishes an entry.
    EXPECT_EQ(state()->property("productStory").toString(), QStringLiteral("第一行\n第二行"));
    EXPECT_GE(item("productStoryField")->height(), 90);
}

}  // namespace
}  // namespace kestrova::testkit
