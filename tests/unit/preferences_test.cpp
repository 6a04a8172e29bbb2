/*
 * Runs AppPreferences over two stores: an in-memory one for defaults and half-written data, and
 * the file-backed SettingsKeyValueStore for what must outlast an instance. The file tests write
 * inside a block so that the first preferences object is gone before a second one opens the same
 * path. Nothing held by the first object can then answer for the second.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/storage/app_preferences.h"
#include "support/fakes.h"

using namespace kestrova;

namespace {

TEST(AppPreferences, FreshInstallation) {
    AppPreferences prefs(std::make_shared<testkit::MemoryKeyValueStore>());
    EXPECT_FALSE(prefs.isPrivacyPolicyAccepted());
    EXPECT_FALSE(prefs.getWindowSize());
    EXPECT_FALSE(prefs.getLastRoute());
    EXPECT_FALSE(prefs.getServerBaseUrl());
}

TEST(AppPreferences, WindowSizeNeedsBothValues) {
    auto store = std::make_shared<testkit::MemoryKeyValueStore>();
    AppPreferences prefs(store);
    // Written straight to the store because setWindowSize takes both numbers at once; a width of
    // 1600 with no height must give no size.
    store->setValue(QString::fromLatin1(AppPreferences::kWindowWidthKey), 1600.0);
    EXPECT_FALSE(prefs.getWindowSize());
    store->setValue(QString::fromLatin1(AppPreferences::kWindowHeightKey), 1000.0);
    EXPECT_EQ(prefs.getWindowSize(), QSizeF(1600, 1000));
}

// Placement and the notice switch survive the file store's round trip (booleans come back as text).
TEST(AppPreferences, PlacementAndNoticeSwitchAcrossRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kestrova.ini"));
    {
        AppPreferences fresh(std::make_shared<SettingsKeyValueStore>(path));
        EXPECT_FALSE(fresh.getWindowPosition());
        EXPECT_FALSE(fresh.isWindowMaximized());
        // Notices default to on, so the false stored below is the value that would expose a lost
        // write.
        EXPECT_TRUE(fresh.desktopNotificationsEnabled());
        // A window on a screen left of the main one has a negative x, so the sign must survive.
        fresh.setWindowPosition(-1200, 40);
        fresh.setWindowMaximized(true);
        fresh.setDesktopNotificationsEnabled(false);
    }
    AppPreferences again(std::make_shared<SettingsKeyValueStore>(path));
    EXPECT_EQ(again.getWindowPosition(), QPointF(-1200, 40));
    EXPECT_TRUE(again.isWindowMaximized());
    EXPECT_FALSE(again.desktopNotificationsEnabled());
    again.setWindowMaximized(false);
    EXPECT_FALSE(again.isWindowMaximized());
}

// The real file store keeps values across instances, in a file only its owner can read.
TEST(SettingsKeyValueStore, PersistsOwnerOnly) {
    QTemporaryDir dir;
    // The prefs folder is absent from the new temporary directory, so saving depends on its being
    // created.
    const QString path = dir.filePath(QStringLiteral("prefs/kestrova.ini"));
    {
        AppPreferences prefs(std::make_shared<SettingsKeyValueStore>(path));
        prefs.setWindowSize(1600, 1000);
        prefs.setPrivacyPolicyAccepted(true);
        // The space and %2F must come back unchanged; decoding to a slash would break the later
        // comparison.
        prefs.setLastRoute(QStringLiteral("/product-images?productId=p 1&x=%2F"));
        prefs.setStoredAccountSession(QStringLiteral("{\"access_token\":\"secret\"}"));
    }
    const auto permissions = QFile::permissions(path);
    EXPECT_EQ(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                             QFileDevice::WriteOther),
              QFileDevice::Permissions{});
    AppPreferences reopened(std::make_shared<SettingsKeyValueStore>(path));
    EXPECT_EQ(reopened.getWindowSize(), QSizeF(1600, 1000));
    EXPECT_TRUE(reopened.isPrivacyPolicyAccepted());
    EXPECT_EQ(reopened.getLastRoute(), QStringLiteral("/product-images?productId=p 1&x=%2F"));
    reopened.clearStoredAccountSession();
    EXPECT_FALSE(reopened.getStoredAccountSession());
}

}  // namespace
