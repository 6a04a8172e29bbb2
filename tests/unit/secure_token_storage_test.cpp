#include <QMap>

#include "support/secure_storage_contract.h"

namespace kestrova::testkit {
namespace {

// Stores of one service name share their entries, like a keyring does across runs.
std::shared_ptr<SecureStore> memoryStore(const QString& service) {
    static QMap<QString, std::shared_ptr<MemorySecureStore>> stores;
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

}  // namespace
}  // namespace kestrova::testkit
