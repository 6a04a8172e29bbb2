#include "support/secure_storage_contract.h"

namespace kestrova::testkit {
namespace {

// The system keyring for real: a private D-Bus session with an unlocked keyring (see with-keyring.sh).
INSTANTIATE_TEST_SUITE_P(Stores, SecureStorageContract,
                         ::testing::Values(StoreKind{"system_keyring",
                                                     [](const QString& service) -> std::shared_ptr<SecureStore> {
                                                         return std::make_shared<KeychainSecureStore>(service);
                                                     },
                                                     true}),
                         storeKindName);

}  // namespace
}  // namespace kestrova::testkit
