/*
 * Gives each test its own running LocalService, a clock it can move, and helpers that turn HTTP
 * answers into Reply values. SetUp builds the options, lets a subclass change them, starts the
 * service and then opens the shared client. Requests go through get or postRaw, and toReply
 * flattens the result so that tests can compare plain fields. The account helpers build on one
 * another: requestCode and verify make up signIn, whose access token goes to openSession, and
 * studioToken returns the service token that the quota call in balance needs.
 */
#pragma once
// Starts the stand-in in-process on an ephemeral loopback port and talks to it over real HTTP.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "kestrova/local_service.h"
#include "state.h"
#include "wire_contract.h"

namespace kestrova::local::testing {

using Json = nlohmann::ordered_json;

inline std::string api(const char* relative) {
    return std::string(wire::kApiPrefix) + relative;
}

// Real time plus an offset the test moves forward, so expiry is tested without sleeping.
class TestClock {
public:
    // Reads the real clock on each call, so time also keeps running between two advances. After
    // advance(3600s) the result is at least an hour ahead of real time, never exactly frozen
    // there.
    [[nodiscard]] TimePoint now() const {
        return Clock::now() + std::chrono::milliseconds(m_offsetMs.load());
    }
    // Offsets add up: advancing by 2 s and then 3 s leaves the clock 5 s ahead.
    void advance(std::chrono::milliseconds by) { m_offsetMs += by.count(); }

private:
    // Atomic because the test thread moves the offset while the running service may be reading the
    // time on another thread.
    std::atomic<long long> m_offsetMs{0};
};

struct Reply {
    int status = -1;  // -1: no answer at all
    std::string raw;
    Json body;  // discarded when the answer is not JSON
    std::string contentType;
    std::string etag;
};

inline Reply toReply(const httplib::Result& result) {
    Reply reply;
    // A failed connection or a timeout ends here, leaving status at -1, so a status check in the
    // test fails with a plain number instead of dereferencing an empty result.
    if (!result) return reply;
    reply.status = result->status;
    reply.raw = result->body;
    // The false argument turns off parse exceptions. Text that is not JSON gives a discarded
    // value, for which is_object() is false, while raw still holds the bytes.
    reply.body = Json::parse(result->body, nullptr, false);
    reply.contentType = result->get_header_value("Content-Type");
    reply.etag = result->get_header_value("ETag");
    return reply;
}

// A 4xx/5xx in the envelope form: success false and an error with code and message texts.
inline ::testing::AssertionResult isEnvelopeError(const Reply& r) {
    // The object check comes first because value() throws on anything else. The default of true
    // makes a body without "success" count as no error envelope. The HTTP status is not looked at,
    // so callers compare it themselves.
    if (!r.body.is_object() || r.body.value("success", true) != false || !r.body.contains("error")) {
        return ::testing::AssertionFailure() << "not an envelope error: " << r.raw;
    }
    const Json& error = r.body["error"];
    if (!error["code"].is_string() || !error["message"].is_string() ||
        error["message"].get<std::string>().empty()) {
        return ::testing::AssertionFailure() << "envelope error without code or message: " << r.raw;
    }
    return ::testing::AssertionSuccess();
}

// The account endpoints' failure form: a non-empty "detail" text and no "error" object.
inline ::testing::AssertionResult isDetailError(const Reply& r) {
    // The checks run left to right, so "detail" is read only once it is known to exist. A body
    // with both "detail" and "error" is rejected, which keeps the two failure forms apart.
    if (!r.body.is_object() || !r.body.contains("detail") || !r.body["detail"].is_string() ||
        r.body["detail"].get<std::string>().empty() || r.body.contains("error")) {
        return ::testing::AssertionFailure() << "not a detail error: " << r.raw;
    }
    return ::testing::AssertionSuccess();
}

struct AccountTokens {
    std::string access;
    std::string refresh;
    Json account;
};

// Subclasses change options through configure. One that overrides SetUp must call this SetUp
// before sending requests, since service and client are null until then.
class ServiceFixture : public ::testing::Test {
protected:
    static constexpr const char* kCode = "246810";
    static constexpr const char* kPhone = "13800000000";
    static constexpr const char* kDevice = "device-1";

    // Override to change the options before the service starts.
    virtual void configure(Options&) {}

    void SetUp() override {
        Options options;
        options.smsCode = kCode;
        // The lambda holds its own shared_ptr to the clock. Members are destroyed in reverse
        // order, so m_clock goes before service, and this copy keeps the clock alive for as long
        // as the lambda exists.
        options.clock = [clock = m_clock] { return clock->now(); };
        // Runs after the defaults, so an override can replace them too. Replacing smsCode breaks
        // signIn, which sends kCode, and replacing clock takes away the effect of advance.
        configure(options);
        service = std::make_unique<LocalService>(std::move(options));
        service->start();
        // Has to follow start(), because makeClient reads the port from the service.
        client = makeClient();
    }

    void TearDown() override { service->stop(); }

    [[nodiscard]] std::unique_ptr<httplib::Client> makeClient() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", service->port());
        c->set_connection_timeout(std::chrono::seconds(5));
        c->set_read_timeout(std::chrono::seconds(10));
        return c;
    }

    void advance(std::chrono::milliseconds by) { m_clock->advance(by); }

    static httplib::Headers bearer(const std::string& token) {
        // An empty token sends no Authorization header at all, which is how tests express a
        // missing token.
        if (token.empty()) return {};
        return {{"Authorization", "Bearer " + token}};
    }

    Reply get(const std::string& path, const std::string& token = {}) {
        return toReply(client->Get(path.c_str(), bearer(token)));
    }
    // Sends the text exactly as given, so a test can also post a body that is not valid JSON.
    Reply postRaw(const std::string& path, const std::string& body, const std::string& token = {}) {
        return toReply(client->Post(path.c_str(), bearer(token), body, "application/json"));
    }
    Reply post(const std::string& path, const Json& body, const std::string& token = {}) {
        return postRaw(path, body.dump(), token);
    }

    Reply requestCode(const std::string& phone = kPhone) {
        return post(api(wire::kPhoneStartPath),
                    {{"phone_number", phone}, {"device_id", kDevice}, {"platform", "windows"}});
    }
    Reply verify(const std::string& code, const std::string& phone = kPhone,
                 const std::string& device = kDevice) {
        return post(api(wire::kPhoneVerifyPath), {{"phone_number", phone},
                                                  {"code", code},
                                                  {"device_id", device},
                                                  {"device_name", "test-host"},
                                                  {"platform", "windows"}});
    }

    AccountTokens signIn(const std::string& phone = kPhone, const std::string& device = kDevice) {
        const Reply sent = requestCode(phone);
        // EXPECT rather than ASSERT, because fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_EQ(sent.status, 200) << sent.raw;
        const Reply verified = verify(kCode, phone, device);
        EXPECT_EQ(verified.status, 200) << verified.raw;
        return {verified.body.value("access_token", ""), verified.body.value("refresh_token", ""),
                verified.body.value("account", Json::object())};
    }

    // Leaves the status unchecked so that tests can use it for refused sessions as well.
    Reply openSession(const std::string& accessToken, const std::string& device = kDevice) {
        return post(api(wire::kStudioSessionPath),
                    {{"device_id", device},
                     {"device_name", "test-host"},
                     {"os", "windows"},
                     {"os_version", "10"},
                     {"app_version", "0.3.2"}},
                    accessToken);
    }

    // A fresh account's service token.
    std::string studioToken(const std::string& phone = kPhone) {
        const Reply session = openSession(signIn(phone).access);
        EXPECT_EQ(session.status, 200) << session.raw;
        return session.body["data"].value(wire::kStudioTokenKey, "");
    }

    int balance(const std::string& token) {
        const Reply quota = get(api(wire::kQuotaPath), token);
        EXPECT_EQ(quota.status, 200) << quota.raw;
        // Finds the coin row by type, not by position, so further quota rows would not disturb it.
        // Without such a row the test is marked failed and -1 comes back.
        for (const Json& row : quota.body["data"]["items"]) {
            if (row["quota_type"] == kCoinQuotaType) return row["remaining"].get<int>();
        }
        ADD_FAILURE() << "no Z_COIN row: " << quota.raw;
        return -1;
    }

    std::unique_ptr<LocalService> service;
    std::unique_ptr<httplib::Client> client;

private:
    std::shared_ptr<TestClock> m_clock = std::make_shared<TestClock>();
};

// ISO-8601 date-time with seconds and a zone ("Z" or an offset).
inline bool isIsoDateTime(const Json& value) {
    // Checks the shape of the whole string, not the ranges of its numbers. Endings such as "05Z"
    // and "05.123+08:00" match, while a time without a zone does not. Being static, the pattern is
    // compiled once.
    static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2}))");
    return value.is_string() && std::regex_match(value.get<std::string>(), pattern);
}

}  // namespace kestrova::local::testing
