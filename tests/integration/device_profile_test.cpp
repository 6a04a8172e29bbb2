/*
 * Checks how the device id is created, stored and found again, along with the host details
 * reported beside it. The id is kept in both the secure store and the preferences, and the tests
 * empty, break or replace those stores between profiles.
 */
#include <QRegularExpression>

#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

class DeviceProfileTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryKeyValueStore> prefsStore = std::make_shared<MemoryKeyValueStore>();
    std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();

    // Builds the preferences, token storage and service anew over the same two stores, so each
    // call behaves like a restart of the program.
    DeviceProfile profile() {
        auto prefs = std::make_shared<AppPreferences>(prefsStore);
        auto storage = std::make_shared<SecureTokenStorage>(secure, prefs);
        DeviceProfileService service(storage, QStringLiteral("0.3.2"), std::make_shared<FixedHostInfo>());
        return await(service.getCurrentProfile());
    }
};

TEST_F(DeviceProfileTest, FirstProfileCreatesTheIdAndLaterOnesKeepIt) {
    const auto first = profile();
    // The shape of a random UUID: version digit 4, then a variant digit from 8 to b.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(first.deviceId)
                    .hasMatch())
        << first.deviceId.toStdString();
    EXPECT_EQ(first.deviceName, QStringLiteral("studio-pc"));
    EXPECT_EQ(first.platform, QStringLiteral("windows"));
    EXPECT_EQ(first.osVersion, QStringLiteral("Windows 11 Pro 23H2"));
    EXPECT_EQ(first.appVersion, QStringLiteral("0.3.2"));
    EXPECT_TRUE(secure->contains(QString::fromLatin1(SecureTokenStorage::kDeviceIdKey)));
    EXPECT_TRUE(prefsStore->contains(QString::fromLatin1(AppPreferences::kDeviceIdFallbackKey)));
    EXPECT_EQ(profile().deviceId, first.deviceId);
}

TEST_F(DeviceProfileTest, EmptyStoredIdIsReplaced) {
    // Both places hold an empty id, so neither can supply a usable one.
    AppPreferences(prefsStore).setStoredDeviceId(QString());
    await(secure->write(QString::fromLatin1(SecureTokenStorage::kDeviceIdKey), QString()));
    EXPECT_FALSE(profile().deviceId.isEmpty());
}

TEST_F(DeviceProfileTest, SurvivesRestartsWithoutTheEncryptedStore) {
    secure->failing = true;
    const auto first = profile();
    // A new store knows no earlier id, so the same one can only come from the preferences.
    secure = std::make_shared<MemorySecureStore>(true);
    EXPECT_EQ(profile().deviceId, first.deviceId);
}

}  // namespace
}  // namespace kestrova::testkit
