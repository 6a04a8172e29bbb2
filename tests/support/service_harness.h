/*
 * Each test gets a fresh service on loopback and the storage, client and repository objects
 * layered over it. SetUp starts the service before reading its origin into the config, and that
 * config is complete before the client is built from it. Tests then call the repository as the
 * program would, while the admin helpers change the service's behaviour over separate HTTP
 * connections. TearDown drops the repository, device service and client, runs queued events and
 * stops the service last.
 */
#pragma once
// The program's service layer wired to an in-process stand-in of the service on loopback.
#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>

#include "core/config/app_config.h"
#include "core/device/device_profile_service.h"
#include "core/network/api_client.h"
#include "core/network/session_invalidation_notifier.h"
#include "core/platform/host_info.h"
#include "core/storage/app_preferences.h"
#include "core/storage/secure_token_storage.h"
#include "features/auth/data/auth_repository.h"
#include "kestrova/local_service.h"
#include "support/fakes.h"
#include "support/test_support.h"

namespace kestrova::testkit {

// Given to the service as its code and sent back by signIn(), so the two agree as long as
// configure() leaves smsCode alone.
inline constexpr const char* kSmsCode = "864209";
inline constexpr const char* kPhone = "13800001234";

class FixedHostInfo : public HostInfo {
public:
    [[nodiscard]] QString hostName() const override { return QStringLiteral("studio-pc"); }
    [[nodiscard]] QString osVersion() const override { return QStringLiteral("Windows 11 Pro 23H2"); }
    [[nodiscard]] QString platformName() const override { return QStringLiteral("windows"); }
};

class ServiceHarness : public ::testing::Test {
protected:
    void SetUp() override {
        local::Options options;
        options.smsCode = kSmsCode;
        options.smsResendInterval = std::chrono::seconds(0);
        // Runs after the defaults so that an override has the last word, and from SetUp rather
        // than a constructor so that the virtual call reaches the derived fixture.
        configure(options);
        service = std::make_unique<local::LocalService>(options);
        service->start();
        config = std::make_shared<AppConfig>(AppConfig::fromEnvironmentName(QStringLiteral("development")));
        config->apiBaseUrl = QString::fromStdString(service->origin()) + QStringLiteral("/api");
        prefsStore = std::make_shared<MemoryKeyValueStore>();
        prefs = std::make_shared<AppPreferences>(prefsStore);
        secureStore = std::make_shared<MemorySecureStore>();
        storage = std::make_shared<SecureTokenStorage>(secureStore, prefs);
        notifier = std::make_shared<SessionInvalidationNotifier>();
        // There is no context object, so the lambda runs directly in the emitting thread and stays
        // connected as long as the notifier lives.
        QObject::connect(notifier.get(), &SessionInvalidationNotifier::sessionInvalidated, [this] { ++invalidations; });
        client = std::make_shared<ApiClient>(config, prefs, storage, notifier);
        devices = std::make_shared<DeviceProfileService>(storage, config->appVersion, std::make_shared<FixedHostInfo>());
        accounts = std::make_shared<AccountRepository>(client, storage, devices);
    }
    void TearDown() override {
        // Closing the client's connections first lets the stand-in stop without waiting on idle sockets.
        accounts.reset();
        devices.reset();
        // Drops only the fixture's own reference: a copy of the pointer kept by a test keeps the
        // client alive past the stop below.
        client.reset();
        QCoreApplication::processEvents();
        service->stop();
    }
    // Lets a fixture change the stand-in's options before it starts.
    virtual void configure(local::Options&) {}

    // Signs in through the repository, as the program does; leaves both sessions stored.
    StudioSession signIn() {
        await(accounts->sendPhoneCode(QString::fromLatin1(kPhone)));
        const auto account = await(accounts->verifyPhoneCode(QString::fromLatin1(kSmsCode), QString::fromLatin1(kPhone)));
        return await(accounts->createUnifiedAccountSession(account));
    }

    httplib::Client admin() const {
        httplib::Client c("127.0.0.1", service->port());
        c.set_connection_timeout(5);
        return c;
    }
    void addFault(const std::string& pattern, const std::string& spec) {
        // The nested pairs become one JSON object with the keys pattern and spec.
        const std::string body = Json{{"pattern", pattern}, {"spec", spec}}.dump();
        auto res = admin().Post("/admin/faults", body, "application/json");
        // A result without a response is false, so the message tests it again before reading the
        // body. A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(res && res->status == 200) << (res ? res->body : std::string("no answer"));
    }
    void expireServiceTokens() {
        auto res = admin().Post("/admin/expire-tokens", "", "application/json");
        ASSERT_TRUE(res && res->status == 200);
    }

    std::unique_ptr<local::LocalService> service;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<MemoryKeyValueStore> prefsStore;
    std::shared_ptr<AppPreferences> prefs;
    std::shared_ptr<MemorySecureStore> secureStore;
    std::shared_ptr<SecureTokenStorage> storage;
    std::shared_ptr<SessionInvalidationNotifier> notifier;
    std::shared_ptr<ApiClient> client;
    std::shared_ptr<DeviceProfileService> devices;
    std::shared_ptr<AccountRepository> accounts;
    // Starts at zero for each test, because GoogleTest builds a new fixture object every time.
    int invalidations = 0;
};

// The ApiException a task ends with; fails the test when it ends otherwise.
template <class T>
ApiException failureOf(QCoro::Task<T>&& task) {
    try {
        (void)await(std::move(task));
    } catch (const ApiException& e) {
        return e;
    }
    // Reached only when the task succeeded. An exception of another type is not caught here and
    // passes on to the caller.
    ADD_FAILURE() << "expected an ApiException";
    return ApiException(QString());
}
// Chosen over the template for tasks without a value, as a non-template wins an equal match.
inline ApiException failureOf(QCoro::Task<>&& task) {
    try {
        await(std::move(task));
    } catch (const ApiException& e) {
        return e;
    }
    ADD_FAILURE() << "expected an ApiException";
    return ApiException(QString());
}

}  // namespace kestrova::testkit
