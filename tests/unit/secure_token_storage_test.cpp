/*
 * Runs the shared secure storage contract on two in-memory stores, one working and one built to
 * fail, then checks what SecureTokenStorage remembers between calls. For the second part a
 * CountingStore sits beneath the storage and counts the reads that reach it. Those tests put a
 * session straight into the store before the storage first reads, since later answers are expected
 * to come from memory.
 */
#include <QMap>

#include <qcoro/qcorotimer.h>

#include "support/secure_storage_contract.h"

namespace kestrova::testkit {
namespace {

// Stores of one service name share their entries, like a keyring does across runs.
std::shared_ptr<SecureStore> memoryStore(const QString& service) {
    // The map is static, so its entries last for the whole process and a second call with the same
    // service name finds the earlier data. Tests that need an empty store must use a name of their
    // own.
    static QMap<QString, std::shared_ptr<MemorySecureStore>> stores;
    // A reference into the map: operator[] inserts a null pointer for a new service, and the
    // assignment below fills that same slot.
    auto& store = stores[service];
    if (!store) store = std::make_shared<MemorySecureStore>();
    return store;
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SecureStorageContract,
    ::testing::Values(StoreKind{"working", memoryStore, true},
                      StoreKind{"failing_on_every_call",
                                [](const QString&) -> std::shared_ptr<SecureStore> {
                                    return std::make_shared<MemorySecureStore>(true);
                                },
                                false}),
    storeKindName);

// Counts the reads that reach the encrypted store; a read can be made to fail or to take a while.
class CountingStore : public MemorySecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        // Counted before the delay and the failure, so a read that throws counts as well.
        ++reads;
        if (slowRead) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        if (failNextRead) {
            // Cleared before the throw, so exactly one read fails and the next one goes through.
            failNextRead = false;
            throw SecureStoreError("keyring locked");
        }
        co_return co_await MemorySecureStore::read(key);
    }
    int reads = 0;
    bool failNextRead = false;
    bool slowRead = false;
};

class RememberedEntries : public ::testing::Test {
protected:
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::shared_ptr<AppPreferences> prefs = std::make_shared<AppPreferences>(std::make_shared<MemoryKeyValueStore>());
    // Must stay below store and prefs: members are initialised in the order of declaration, and
    // this one takes both.
    SecureTokenStorage storage{store, prefs};

    static StudioSession session(const char* token) {
        return StudioSession::fromJson(Json{{"studio_token", token}, {"expires_at", "2026-12-16T00:00:00Z"}});
    }
};

// Every request reads the token: the keyring is asked once per run, not once per request.
TEST_F(RememberedEntries, TheStoreIsAskedOnce) {
    await(store->write(QString::fromLatin1(SecureTokenStorage::kServiceSessionKey),
                       QString::fromUtf8(dumpJson(session("studio-1").toJson()))));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(await(storage.readServiceToken()), QStringLiteral("studio-1"));
    EXPECT_EQ(store->reads, 1);
    await(storage.saveSession(session("studio-2")));
    EXPECT_EQ(await(storage.readServiceToken()), QStringLiteral("studio-2"));
    await(storage.clearSession());
    EXPECT_FALSE(await(storage.readServiceToken()));
    // Still the single read from the loop: saving and clearing update the remembered value too,
    // and after clearing, the absence of a token is itself remembered.
    EXPECT_EQ(store->reads, 1);
}

TEST_F(RememberedEntries, AFailedReadIsTriedAgain) {
    await(store->write(QString::fromLatin1(SecureTokenStorage::kServiceSessionKey),
                       QString::fromUtf8(dumpJson(session("studio-1").toJson()))));
    store->failNextRead = true;
    EXPECT_FALSE(await(storage.readServiceToken()));
    EXPECT_EQ(await(storage.readServiceToken()), QStringLiteral("studio-1"));
    // The failed read gave an empty answer but was not remembered as one, so the second call had
    // to go to the store again.
    EXPECT_EQ(store->reads, 2);
}

TEST_F(RememberedEntries, AReadUnderwayDoesNotBringBackAnOlderSession) {
    await(store->write(QString::fromLatin1(SecureTokenStorage::kServiceSessionKey),
                       QString::fromUtf8(dumpJson(session("old").toJson()))));
    store->slowRead = true;
    // Begun but not yet awaited, so the save below can overtake the 30 ms read of the old session.
    // What this call returns is not checked; only the token read afterwards must be the new one.
    auto underway = storage.readServiceToken();
    await(storage.saveSession(session("new")));
    (void)await(std::move(underway));
    EXPECT_EQ(await(storage.readServiceToken()), QStringLiteral("new"));
}

}  // namespace
}  // namespace kestrova::testkit
