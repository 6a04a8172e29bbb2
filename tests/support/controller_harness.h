/*
 * Gives a test fixture the account controller with its platform, storage and clock dependencies
 * replaced. SetUp fills the container with overrides, and a test then calls startController, which
 * reads the controller from that container, connects it to the dashboard and blocks until it
 * reports itself initialized. Tests that need other overrides must place them before that call.
 */
#pragma once
#include "app/feature_wiring.h"
// A provider container wired like start-up, over the in-process stand-in, with a fake clock.
#include <QTest>

#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "core/storage/local_database.h"
#include "features/auth/application/auth_controller.h"
#include "support/service_harness.h"

namespace kestrova::testkit {

class ControllerHarness : public ServiceHarness {
protected:
    void SetUp() override {
        // Runs first because the overrides below use config, prefs, storage and notifier, which
        // this class doesn't set.
        ServiceHarness::SetUp();
        clock = std::make_shared<FakeClock>();
        container = std::make_unique<ProviderContainer>();
        container->override(appConfigProvider, config);
        container->override(appPreferencesProvider, prefs);
        container->override(secureTokenStorageProvider, storage);
        container->override(localDatabaseProvider, std::make_shared<LocalDatabase>(QString()));
        container->override(sessionInvalidationNotifierProvider, notifier);
        container->override(hostInfoProvider, std::shared_ptr<HostInfo>(std::make_shared<FixedHostInfo>()));
        container->override(clockProvider, std::shared_ptr<Clock>(clock));
    }
    void TearDown() override {
        // Teardown reverses creation: the controller goes before the container it was read from.
        controller.reset();
        container.reset();
        ServiceHarness::TearDown();
    }

    // Creates the controller (which starts its start-up check) and waits for its first result.
    AccountController& startController() {
        controller = container->read(accountControllerProvider);
        // As the application connects its features.
        wireAccountToDashboard(*container, *controller);
        waitUntil([this] { return controller->initialized(); });
        return *controller;
    }
    // Runs the event loop while waiting, so queued work can proceed. A timeout records a failure
    // without stopping the test, so startController may return an uninitialized controller.
    static void waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
        EXPECT_TRUE(QTest::qWaitFor(condition, timeoutMs)) << "condition not reached in time";
    }

    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<AccountController> controller;
};

}  // namespace kestrova::testkit
