/*
 * Drives a QQuickWindow through the initializer and the window service, with preferences held in a
 * memory store whose writes can be counted. The size from getSavedSize() goes into
 * ensureInitialized, which sizes and shows the window. Once service.initialize has attached to it,
 * moves and resizes flow back into the same preferences after a delay.
 */
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window/window_initializer.h"
#include "core/desktop/window_service.h"
#include "core/storage/app_preferences.h"
#include "support/fakes.h"

using namespace kestrova;

namespace {

class WindowTest : public ::testing::Test {
protected:
    std::shared_ptr<testkit::MemoryKeyValueStore> store = std::make_shared<testkit::MemoryKeyValueStore>();
    std::shared_ptr<AppPreferences> prefs = std::make_shared<AppPreferences>(store);
    WindowService service{prefs};
    QQuickWindow window;
};

TEST_F(WindowTest, FirstStartOpensAtDefaultSize) {
    WindowInitializer::ensureInitialized(&window, service.getSavedSize());
    EXPECT_EQ(window.size(), QSize(1480, 940));
    EXPECT_EQ(window.minimumSize(), QSize(1360, 860));
    EXPECT_EQ(window.title(), QStringLiteral("Kestrova Studio"));
    EXPECT_EQ(window.color(), QColor(QStringLiteral("#070A12")));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowTest, ReopensAtStoredSize) {
    prefs->setWindowSize(1600, 1000);
    WindowInitializer::ensureInitialized(&window, service.getSavedSize());
    EXPECT_EQ(window.size(), QSize(1600, 1000));
}

TEST_F(WindowTest, StoredSizeBelowMinimumIsRaised) {
    prefs->setWindowSize(800, 600);
    WindowInitializer::ensureInitialized(&window, service.getSavedSize());
    EXPECT_EQ(window.size(), QSize(1360, 860));
}

TEST_F(WindowTest, BurstOfEventsStoresOnceAfterTheLast) {
    WindowInitializer::ensureInitialized(&window, service.getSavedSize());
    service.initialize(&window);
    QTest::qWait(WindowService::kPersistDelayMs + 100);
    // Opening and attaching may themselves cause a store, so the wait lets that finish before
    // counting starts.
    store->writes = 0;
    for (int i = 0; i < 10; ++i) {
        window.resize(1500 + i * 10, 900 + i * 5);
        window.setPosition(10 + i, 20 + i);
        QTest::qWait(20);
    }
    EXPECT_EQ(store->writes, 0);
    QTest::qWait(WindowService::kPersistDelayMs + 150);
    // One store: the width, then the height, the position and the maximised state.
    EXPECT_EQ(store->writes, 5);
    // The last pass has i = 9: 1500 + 90 = 1590 wide, 900 + 45 = 945 high, at 10 + 9 = 19 and 20 +
    // 9 = 29.
    EXPECT_EQ(prefs->getWindowSize(), QSizeF(1590, 945));
    EXPECT_EQ(prefs->getWindowPosition(), QPointF(19, 29));
}

}  // namespace
