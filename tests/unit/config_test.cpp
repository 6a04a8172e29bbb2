/*
 * Checks the choice of environment and the provider container that hands shared objects to the
 * application. A provider builds its object on first read and the container keeps it; watch() also
 * records a dependency, so invalidating one provider drops those that watch it, while read()
 * leaves no such link. The small chain of test providers counts builds and disposals in two
 * globals, which the fixture resets before each of its tests.
 */
#include <gtest/gtest.h>

#include "core/config/app_config.h"
#include "core/desktop/window_service.h"
#include "core/providers/root_providers.h"
#include "core/storage/app_preferences.h"
#include "core/storage/local_database.h"
#include "core/storage/secure_token_storage.h"

using namespace kestrova;

namespace {

struct EnvCase {
    const char* name;
    AppEnvironment expected;
};
// Failure lines name the case, not its bytes.
inline void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class EnvironmentChoice : public ::testing::TestWithParam<EnvCase> {};

TEST_P(EnvironmentChoice, PicksDeclaredValueOrDevelopment) {
    const auto config = AppConfig::fromEnvironmentName(QString::fromUtf8(GetParam().name));
    EXPECT_EQ(config.environment, GetParam().expected);
    EXPECT_EQ(config.appVersion, QStringLiteral("0.3.2"));
}

// Names are matched exactly and with their letter case, so "Production" falls back to development
// just as an unknown or empty name does.
INSTANTIATE_TEST_SUITE_P(Names, EnvironmentChoice,
                         ::testing::Values(EnvCase{"production", AppEnvironment::production},
                                           EnvCase{"testing", AppEnvironment::testing},
                                           EnvCase{"development", AppEnvironment::development},
                                           EnvCase{"staging", AppEnvironment::development},
                                           EnvCase{"Production", AppEnvironment::development},
                                           EnvCase{"", AppEnvironment::development}));

TEST(AppEnvironment, TextForm) {
    EXPECT_EQ(environmentText(AppEnvironment::production), QStringLiteral("AppEnvironment.production"));
}

TEST(AppConfig, AddressesAreWellFormed) {
    const auto config = AppConfig::fromEnvironment();
    EXPECT_TRUE(config.apiBaseUrl.endsWith(QStringLiteral("/api")));
    EXPECT_TRUE(config.updateFeedUrl.endsWith(QStringLiteral("/downloads/kestrova/updates/windows-x64.json")));
    EXPECT_TRUE(config.privacyPolicyUrl.endsWith(QStringLiteral("/legal/privacy/")));
}

// Each root read without its override fails with its own message.
template <class T>
std::string missingMessage(const Provider<T>& provider) {
    // A new container for each call guarantees that no override is present.
    ProviderContainer container;
    try {
        (void)container.read(provider);
    } catch (const UnimplementedError& e) {
        return e.message().toStdString();
    }
    // Reached only if the read succeeds; the text then shows up in the failed comparison.
    return "(no failure)";
}

TEST(RootProviders, FailWithoutOverride) {
    EXPECT_EQ(missingMessage(appConfigProvider), "AppConfig must be overridden at bootstrap.");
    EXPECT_EQ(missingMessage(appPreferencesProvider), "AppPreferences must be overridden at bootstrap.");
    EXPECT_EQ(missingMessage(secureTokenStorageProvider), "SecureTokenStorage must be overridden at bootstrap.");
    EXPECT_EQ(missingMessage(localDatabaseProvider), "LocalDatabase must be overridden at bootstrap.");
    EXPECT_EQ(missingMessage(windowServiceProvider), "WindowService must be overridden at bootstrap.");
}

TEST(RootProviders, OverrideIsReturned) {
    ProviderContainer container;
    auto config = std::make_shared<AppConfig>(AppConfig::fromEnvironmentName(QStringLiteral("production")));
    container.override(appConfigProvider, config);
    // Two shared pointers are compared, so this asks for the very same object and not an equal
    // copy.
    EXPECT_EQ(container.read(appConfigProvider), config);
}

// A small chain: client watches config, repository watches client, page reads client.
struct Client {
    // The generation tells which build this client came from, starting at 1. The pointer leads to
    // the counter that the provider's dispose callback raises.
    int generation;
    int* disposed;
};
struct Repository {
    std::shared_ptr<Client> client;
};

int g_generation = 0;
int g_disposed = 0;
const Provider<Client> testClientProvider(
    "testClientProvider",
    [](ProviderContainer& c) {
        (void)c.watch(appConfigProvider);
        return std::make_shared<Client>(Client{++g_generation, &g_disposed});
    },
    [](Client& client) { ++*client.disposed; });
const Provider<Repository> testRepositoryProvider("testRepositoryProvider", [](ProviderContainer& c) {
    return std::make_shared<Repository>(Repository{c.watch(testClientProvider)});
});
// This differs from testRepositoryProvider only in using read() for watch(), so it keeps its old
// client when the client is invalidated.
const Provider<Repository> testReaderProvider("testReaderProvider", [](ProviderContainer& c) {
    return std::make_shared<Repository>(Repository{c.read(testClientProvider)});
});

class ProviderContainerTest : public ::testing::Test {
protected:
    // The override must come before any read, because testClientProvider watches
    // appConfigProvider, which fails without one.
    void SetUp() override {
        g_generation = 0;
        g_disposed = 0;
        container.override(appConfigProvider, std::make_shared<AppConfig>());
    }
    ProviderContainer container;
};

TEST_F(ProviderContainerTest, BuildsOnceAndKeeps) {
    auto first = container.read(testClientProvider);
    auto second = container.read(testClientProvider);
    EXPECT_EQ(first, second);
    EXPECT_EQ(g_generation, 1);
}

TEST_F(ProviderContainerTest, InvalidateDisposesAndRebuildsWatchers) {
    auto repository = container.read(testRepositoryProvider);
    auto reader = container.read(testReaderProvider);
    int notified = 0;
    container.listen(testRepositoryProvider, [&] { ++notified; });

    container.invalidate(testClientProvider);

    // The repository held by this test still owns the old client, so the count shows that the
    // container runs the dispose callback on invalidation and does not wait for the last reference
    // to go.
    EXPECT_EQ(g_disposed, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(container.contains(testClientProvider));
    EXPECT_FALSE(container.contains(testRepositoryProvider));
    // A provider that only read the client is not rebuilt.
    EXPECT_TRUE(container.contains(testReaderProvider));
    // Invalidated entries stay absent until they are read. This read builds the repository, which
    // in turn watches and builds client number 2.
    auto rebuilt = container.read(testRepositoryProvider);
    EXPECT_EQ(rebuilt->client->generation, 2);
    EXPECT_NE(rebuilt, repository);
}

TEST_F(ProviderContainerTest, DisposesOnDestruction) {
    {
        // The fixture's own container never builds a client in this test, so the one disposal
        // counted comes from this local container leaving its block.
        ProviderContainer local;
        local.override(appConfigProvider, std::make_shared<AppConfig>());
        (void)local.read(testClientProvider);
    }
    EXPECT_EQ(g_disposed, 1);
}

// An object that, like a page state, lets go of a provider from its destructor.
struct CallsBackOnDestruction {
    ProviderContainer* container;
    // These calls reach the container while it may be tearing itself down, so invalidate, listen
    // and unlisten must all cope with entries that are already gone or going.
    ~CallsBackOnDestruction() {
        container->invalidate(testClientProvider);
        container->unlisten(container->listen(testClientProvider, [] {}));
    }
};
const Provider<CallsBackOnDestruction> callsBackProvider("callsBackProvider", [](ProviderContainer& c) {
    (void)c.read(testClientProvider);
    // The temporary is copied into the shared object and then destroyed, so the destructor's calls
    // also run once while this provider is still being built.
    return std::make_shared<CallsBackOnDestruction>(CallsBackOnDestruction{&c});
});

TEST_F(ProviderContainerTest, ObjectsMayCallBackWhileTheContainerGoesAway) {
    auto local = std::make_unique<ProviderContainer>();
    local->override(appConfigProvider, std::make_shared<AppConfig>());
    (void)local->read(callsBackProvider);
    // The container is held by pointer so that its destruction happens here, before the count is
    // checked. One disposal is expected in total, however often the destructor calls back.
    local.reset();
    EXPECT_EQ(g_disposed, 1);
}

}  // namespace
