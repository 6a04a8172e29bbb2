// The busy spinners share one clock: each one shown turns, all at the same angle, and the clock
// runs only while a spinner does.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/theme/painted_images.h"
#include "shared/widgets/spinner_turn.h"

namespace kestrova {
namespace {

// Loads a small QML scene into a real window so the tests can drive two spinners through the
// root's busy and shown properties and compare their rotation with the clock's running count.
class Spinners : public ::testing::Test {
protected:
    void SetUp() override {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The engine takes ownership of the provider. It is registered before the scene is
        // created, so icon URLs resolve from the first load.
        engine.addImageProvider(QStringLiteral("icon"), new IconImageProvider);
        QQmlComponent component(&engine);
        // Both spinners follow one flag: the alias sets button.busy, and the card's running is
        // bound to it.
        component.setData(R"(
import QtQuick
import Kestrova.Shared
Item {
    width: 400; height: 200
    property alias busy: button.busy
    property alias shown: holder.visible
    Item {
        id: holder
        anchors.fill: parent
        ActionButton { id: button; objectName: "button"; text: "生成" }
        Spinner { objectName: "card"; x: 200; running: button.busy }
    }
}
)", QUrl(QStringLiteral("qrc:/spinner_test.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root);
        // This sets only the visual parent. The root pointer still owns the item, and TearDown
        // deletes it while the window and engine are alive.
        root->setParentItem(window.contentItem());
        window.resize(400, 200);
        window.show();
    }
    void TearDown() override { root.reset(); }

    [[nodiscard]] QList<QQuickItem*> spinners() const {
        QList<QQuickItem*> found;
        for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
            // A spinner is recognised by a SpinnerTurn directly beneath it, so the one inside the
            // button is found without an object name.
            if (item->findChild<SpinnerTurn*>(QString(), Qt::FindDirectChildrenOnly)) found << item;
        }
        return found;
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(Spinners, BusyOnesTurnTogetherAndTheClockStopsWithTheLast) {
    ASSERT_EQ(spinners().size(), 2);
    EXPECT_EQ(SpinnerTurn::runningCount(), 0);

    root->setProperty("busy", true);
    EXPECT_EQ(SpinnerTurn::runningCount(), 2);
    const qreal before = spinners().at(0)->rotation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spinners().at(0)->rotation() != before; }, 2000));
    for (QQuickItem* spinner : spinners()) {
        EXPECT_TRUE(spinner->isVisible());
        // Exact equality holds because no events are processed between the two reads.
        EXPECT_EQ(spinner->rotation(), spinners().at(0)->rotation());
    }

    // Hidden with what holds them: they stand still and the clock stops.
    root->setProperty("shown", false);
    // Read without waiting, so the count has to drop within the property change itself.
    EXPECT_EQ(SpinnerTurn::runningCount(), 0);
    root->setProperty("shown", true);
    // Busy stayed true while hidden, so showing the holder is enough to restart both.
    EXPECT_EQ(SpinnerTurn::runningCount(), 2);

    root->setProperty("busy", false);
    EXPECT_EQ(SpinnerTurn::runningCount(), 0);
    for (QQuickItem* spinner : spinners()) EXPECT_FALSE(spinner->isVisible());
}

TEST_F(Spinners, OneGoneLeavesTheOtherTurning) {
    root->setProperty("busy", true);
    QQuickItem* card = root->findChild<QQuickItem*>(QStringLiteral("card"));
    ASSERT_TRUE(card);
    // Deleting a QObject detaches it from its parent, so the root will not delete it again.
    delete card;
    EXPECT_EQ(SpinnerTurn::runningCount(), 1);
    // The list is rebuilt on each call, so index 0 is now the button's spinner.
    const qreal before = spinners().at(0)->rotation();
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinners().at(0)->rotation() != before; }, 2000));
}

}  // namespace
}  // namespace kestrova
