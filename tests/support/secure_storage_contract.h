/*
 * Each test lays a SecureTokenStorage over an encrypted store, opened through its StoreKind, and
 * over in-memory preferences that hold the fallback copies. Tests save and read through the
 * storage, and plant or inspect copies in the preferences directly to tell the two places apart.
 * restart() rebuilds the objects but keeps the service name and the preferences' contents, so
 * later reads depend on what was stored. The tests run for the kinds that an including file
 * instantiates the suite with.
 */
#pragma once
// The rules of the session store, run against each kind of encrypted store.
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

#include "core/storage/secure_token_storage.h"
#include "support/fakes.h"
#include "support/test_support.h"

namespace kestrova::testkit {

struct StoreKind {
    // Becomes part of the test's name through storeKindName, so it must be unique within an
    // instantiation and hold just ASCII letters, digits and underscores.
    const char* name;
    // Opens the encrypted store under a service name; the same name reaches the same entries.
    std::function<std::shared_ptr<SecureStore>(const QString& service)> open;
    // False for a store whose operations are expected to fail: sessions must then be found in the
    // preferences, and tests skip direct access to the store.
    bool works;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const StoreKind& c, std::ostream* os) { *os << c.name; }

class SecureStorageContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // The same name reaches the same entries, so a fresh one per test keeps leftovers of other
        // runs out.
        service = QStringLiteral("kestrova-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Created once per test and before restart(), which wraps it anew each time; creating it
        // there would lose the fallback copies.
        prefsStore = std::make_shared<MemoryKeyValueStore>();
        restart();
    }
    // An encrypted store may outlast the process, so what the tests wrote is removed. The device
    // id is not a session and is removed by its key.
    void TearDown() override {
        await(storage->clearSession());
        await(storage->clearAccountSession());
        if (GetParam().works) await(secure->remove(QString::fromLatin1(SecureTokenStorage::kDeviceIdKey)));
    }
    // A new run of the program over the same stores.
    void restart() {
        // The store and preferences are replaced first, because the new storage is built from
        // them.
        secure = GetParam().open(service);
        prefs = std::make_shared<AppPreferences>(prefsStore);
        storage = std::make_unique<SecureTokenStorage>(secure, prefs);
    }
    // The token is the part that varies, so a test can tell which copy a read returned.
    static StudioSession serviceSession(const char* token) {
        return StudioSession::fromJson(Json{{"studio_token", token},
                                            {"expires_at", "2026-12-16T00:00:00Z"},
                                            {"quota_balances", Json::array({Json{{"quota_type", "Z_COIN"},
                                                                                 {"total", 200},
                                                                                 {"used", 0},
                                                                                 {"remaining", 200}}})}});
    }
    static UnifiedAccountSession accountSession(const char* access) {
        return UnifiedAccountSession::fromJson(
            Json{{"access_token", access}, {"refresh_token", "refresh-1"}, {"account", {{"phone_masked", "138****0000"}}}});
    }

    QString service;
    std::shared_ptr<MemoryKeyValueStore> prefsStore;
    std::shared_ptr<SecureStore> secure;
    std::shared_ptr<AppPreferences> prefs;
    std::unique_ptr<SecureTokenStorage> storage;
};

// Reading after restart() shows that the sessions came from a store and not from the memory of the
// object that saved them.
TEST_P(SecureStorageContract, SessionsSurviveARestart) {
    await(storage->saveSession(serviceSession("studio-1")));
    await(storage->saveAccountSession(accountSession("access-1")));
    restart();
    const auto session = await(storage->readSession());
    const auto account = await(storage->readAccountSession());
    // Stops the test here if a session is missing, before the dereferences below.
    ASSERT_TRUE(session);
    ASSERT_TRUE(account);
    EXPECT_EQ(session->token, QStringLiteral("studio-1"));
    // value(0) gives a default entry for an empty list, so lost balances do not cause an
    // out-of-range read.
    EXPECT_EQ(session->quotaBalances.value(0).remaining, 200);
    EXPECT_EQ(account->accessToken, QStringLiteral("access-1"));
    EXPECT_EQ(account->account.phoneMasked, QStringLiteral("138****0000"));
    EXPECT_EQ(await(storage->readServiceToken()), QStringLiteral("studio-1"));
    // A copy outside the encrypted store exists only while that store fails.
    EXPECT_EQ(prefs->getStoredServiceSession().has_value(), !GetParam().works);
    EXPECT_EQ(prefs->getStoredAccountSession().has_value(), !GetParam().works);
}

// The old copies go straight into the preferences, as if left from a time when the encrypted store
// failed. Reads must give "new" for both kinds of store.
TEST_P(SecureStorageContract, SavingRemovesAnOlderFallbackCopy) {
    prefs->setStoredServiceSession(QString::fromUtf8(dumpJson(serviceSession("old").toJson())));
    prefs->setStoredAccountSession(QString::fromUtf8(dumpJson(accountSession("old").toJson())));
    await(storage->saveSession(serviceSession("new")));
    await(storage->saveAccountSession(accountSession("new")));
    EXPECT_EQ(await(storage->readServiceToken()), QStringLiteral("new"));
    EXPECT_EQ(await(storage->readAccountSession())->accessToken, QStringLiteral("new"));
    // With a failing store the new session itself lives in the preferences, so their being empty
    // is expected just of a working one.
    if (GetParam().works) {
        EXPECT_FALSE(prefs->getStoredServiceSession());
        EXPECT_FALSE(prefs->getStoredAccountSession());
    }
}

TEST_P(SecureStorageContract, ClearingRemovesBothCopies) {
    await(storage->saveSession(serviceSession("s")));
    await(storage->saveAccountSession(accountSession("a")));
    // Puts a second copy beside the encrypted one. If clearing missed it, the read after restart()
    // could still find "stale".
    prefs->setStoredServiceSession(QString::fromUtf8(dumpJson(serviceSession("stale").toJson())));
    await(storage->clearSession());
    await(storage->clearAccountSession());
    restart();
    EXPECT_FALSE(await(storage->readSession()));
    EXPECT_FALSE(await(storage->readAccountSession()));
    EXPECT_FALSE(prefs->getStoredServiceSession());
    EXPECT_FALSE(prefs->getStoredAccountSession());
}

// Nothing was saved under this test's service name, so even a working store has no entry and the
// read must go on to the preferences.
TEST_P(SecureStorageContract, FallbackFromAnEarlierRunIsFound) {
    prefs->setStoredAccountSession(QString::fromUtf8(dumpJson(accountSession("from-fallback").toJson())));
    EXPECT_EQ(await(storage->readAccountSession())->accessToken, QStringLiteral("from-fallback"));
}

// An empty text must count as no session, not as damaged JSON that fails to decode.
TEST_P(SecureStorageContract, EmptyTextsReadAsNothing) {
    prefs->setStoredServiceSession(QString());
    prefs->setStoredAccountSession(QString());
    EXPECT_FALSE(await(storage->readSession()));
    EXPECT_FALSE(await(storage->readAccountSession()));
    if (GetParam().works) {
        // Now the encrypted entry exists but is empty, and the preferences copy is still empty
        // too, so neither may produce a session.
        await(secure->write(QString::fromLatin1(SecureTokenStorage::kServiceSessionKey), QString()));
        EXPECT_FALSE(await(storage->readSession()));
    }
}

// Covers text that is not JSON and valid JSON of the wrong shape, an array in place of an object.
// Both must throw, so that damage is not mistaken for being signed out.
TEST_P(SecureStorageContract, DamagedSessionFailsToDecode) {
    prefs->setStoredServiceSession(QStringLiteral("{not json"));
    EXPECT_THROW((void)await(storage->readSession()), DecodingError);
    prefs->setStoredAccountSession(QStringLiteral("[1,2]"));
    EXPECT_THROW((void)await(storage->readAccountSession()), DecodingError);
}

// Unlike a session, the device id is expected in the preferences even when the encrypted store
// works.
TEST_P(SecureStorageContract, DeviceIdKeepsBothCopies) {
    EXPECT_FALSE(await(storage->readStoredDeviceId()));
    await(storage->saveDeviceId(QStringLiteral("device-1")));
    EXPECT_EQ(prefs->getStoredDeviceId(), QStringLiteral("device-1"));
    restart();
    EXPECT_EQ(await(storage->readStoredDeviceId()), QStringLiteral("device-1"));
    if (GetParam().works) {
        // The encrypted copy answers on its own.
        prefs->remove(QString::fromLatin1(AppPreferences::kDeviceIdFallbackKey));
        EXPECT_EQ(await(storage->readStoredDeviceId()), QStringLiteral("device-1"));
        // An empty encrypted copy falls back to the preferences copy.
        await(secure->write(QString::fromLatin1(SecureTokenStorage::kDeviceIdKey), QString()));
        // A different id from the one saved before, so the answer shows which copy was read.
        prefs->setStoredDeviceId(QStringLiteral("device-2"));
        EXPECT_EQ(await(storage->readStoredDeviceId()), QStringLiteral("device-2"));
    }
}

// Meant as the name generator of the instantiation, so that tests carry the kind's name instead of
// an index.
inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; }

}  // namespace kestrova::testkit
