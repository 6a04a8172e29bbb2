// Load: hundreds of callers at once are all answered in their path's form and the coins and records add
// up afterwards; many short, abandoned and stalled connections leave no threads or descriptors behind;
// the sign-in and session tables forget what no call can use any more.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <latch>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "raw_connection.h"
#include "service_fixture.h"
#include "worker_pool.h"

namespace kestrova::local::testing {
namespace {

using namespace std::chrono_literals;

// Runs body(i) for every i below `count`, each on a thread of its own, all released together.
template <class Body>
void inParallel(int count, const Body& body) {
    // The latch starts at the number of threads, so the last one to arrive frees the rest and the
    // calls overlap instead of trailing the loop that starts the threads.
    std::latch ready(count);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&ready, &body, i] {
            ready.arrive_and_wait();
            body(i);
        });
    }
    // The threads hold references to the latch and to the body, both of which live outside them,
    // so the function may not return before the last thread has ended. Callers can then read what
    // the bodies wrote without a lock.
    for (std::thread& thread : threads) thread.join();
}

// Polls `done` until it holds or `limit` has passed; its last value.
template <class Done>
bool waitUntil(const Done& done, std::chrono::milliseconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is asked once more after the deadline, so a change that came during the
        // last sleep still counts. A call can therefore run past the limit by about one 20 ms
        // sleep plus the time the condition takes.
        if (std::chrono::steady_clock::now() >= end) return done();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

::testing::AssertionResult isEnvelopeData(const Reply& r) {
    // The object check has to come first, because value() throws on JSON that is not an object; a
    // plain text or empty answer then ends as a failed assertion with its status and text.
    if (r.status == 200 && r.body.is_object() && r.body.value("success", false) == true &&
        r.body.contains("data")) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "not an envelope answer: " << r.status << ' ' << r.raw.substr(0, 300);
}

// Builds an eleven-digit number that differs for each index the tests use: 0 gives 13710000000 and
// 57 gives 13710000057. Both load tests rely on this, since a repeated number would merge two
// accounts or two codes and upset the expected counts.
std::string phoneNumber(int i) {
    const std::string digits = std::to_string(10000000 + i);
    return "137" + digits.substr(digits.size() - 8);
}

// What a caller does in the mixed load. The same shuffled list picks the request inside the
// threads and the check afterwards, so a caller's index must mean the same role in both switches.
enum class Role { SignIn, CreateProduct, Redeem, PaidSuggestion };

// Counts requests on both sides: the helpers count what is sent, the service's hook counts what it
// answered, and the test compares the two. Requests made through the base fixture bypass the first
// counter and have to be added by hand.
class ParallelCallers : public ServiceFixture {
protected:
    static constexpr int kGrant = 60;  // low, so that some paid calls find the balance short

    void configure(Options& options) override {
        options.signupGrant = kGrant;
        // The hook holds its own share of the counter instead of a pointer to the fixture, so an
        // answer reported late still has a live counter to add to. The counter is atomic because
        // answers may be reported from several threads.
        options.onAnswered = [answered = m_answered](const std::string&, const std::string&, int,
                                                     std::size_t) { ++*answered; };
    }

    [[nodiscard]] int answered() const { return m_answered->load(); }

    // A POST on the caller's own connection, counted in `sent`.
    Reply send(httplib::Client& own, const std::string& path, const Json& body,
               const std::string& token = {}) {
        // Counted before the call goes out, so a request that fails is still in the total and
        // shows up as a missing answer.
        ++sent;
        return toReply(own.Post(path.c_str(), bearer(token), body.dump(), "application/json"));
    }
    Reply fetch(httplib::Client& own, const std::string& path, const std::string& token) {
        ++sent;
        return toReply(own.Get(path.c_str(), bearer(token)));
    }

    std::atomic<int> sent{0};

private:
    std::shared_ptr<std::atomic<int>> m_answered = std::make_shared<std::atomic<int>>(0);
};

TEST_F(ParallelCallers, AreAllAnsweredInFormAndTheBooksBalance) {
    const std::string token = studioToken();
    sent += 3;  // the code, its check and the session

    // The numbers make 420 callers. At 3 coins a key, the grant of 60 pays for 20 keys; with the
    // redeemed 100 there are 160 coins, enough for 40 keys at 120. A paid call can thus be refused
    // only while the redeem has not landed yet.
    constexpr int kSignIns = 60;
    constexpr int kCreates = 80;
    constexpr int kRedeems = 200;
    constexpr int kPaid = 80;
    constexpr int kPaidKeys = 40;  // each key sent by two callers
    std::vector<Role> roles;
    roles.insert(roles.end(), kSignIns, Role::SignIn);
    roles.insert(roles.end(), kCreates, Role::CreateProduct);
    roles.insert(roles.end(), kRedeems, Role::Redeem);
    roles.insert(roles.end(), kPaid, Role::PaidSuggestion);
    // The fixed seed keeps the mix of roles the same from run to run with the same standard
    // library, so a failing caller's index can be looked up again. Only the timing of the threads
    // varies.
    std::shuffle(roles.begin(), roles.end(), std::mt19937(20240501));
    const int callers = static_cast<int>(roles.size());

    // The same code as the client may send it: redeemed once per account, whatever the spelling.
    const std::string spellings[] = {"KESTROVA100", " kestrova100 ", "Kestrova100"};
    // One slot per caller is made before the threads start. Each thread appends to its own slot
    // and the outer vector never grows meanwhile, which is why no lock is needed.
    std::vector<std::vector<Reply>> replies(static_cast<std::size_t>(callers));
    inParallel(callers, [&](int i) {
        // A client of its own per caller keeps the requests from queuing behind one shared
        // connection.
        const auto own = makeClient();
        std::vector<Reply>& mine = replies[static_cast<std::size_t>(i)];
        switch (roles[static_cast<std::size_t>(i)]) {
            // The four calls form a chain: ask for a code, trade it for an access token, trade
            // that for a studio token, and read the quota with it. The number comes from the
            // caller's index, so no two sign-ins share an account.
            case Role::SignIn: {
                const std::string phone = phoneNumber(i);
                mine.push_back(
                    send(*own, api(wire::kPhoneStartPath),
                         {{"phone_number", phone}, {"device_id", kDevice}, {"platform", "windows"}}));
                mine.push_back(send(*own, api(wire::kPhoneVerifyPath),
                                    {{"phone_number", phone}, {"code", kCode}, {"device_id", kDevice}}));
                const std::string access = mine.back().body.value("access_token", "");
                mine.push_back(send(*own, api(wire::kStudioSessionPath), {{"device_id", kDevice}}, access));
                // The shape is checked before the token is read, because value() throws on
                // anything but an object and an exception leaving a thread would end the whole
                // test process. With an empty token the quota call goes out anyway and the checks
                // below report it.
                const std::string studio =
                    mine.back().body.is_object() && mine.back().body["data"].is_object()
                        ? mine.back().body["data"].value(wire::kStudioTokenKey, "")
                        : "";
                mine.push_back(fetch(*own, api(wire::kQuotaPath), studio));
                break;
            }
            case Role::CreateProduct:
                mine.push_back(send(*own, api(wire::kProductsPath),
                                    {{"name", "商品 " + std::to_string(i)}, {"category", "家居 / 杯具"}},
                                    token));
                break;
            case Role::Redeem:
                // The index modulo 3 spreads the three spellings over the redeeming callers, so
                // differently written forms of one code compete with each other as well as with
                // themselves.
                mine.push_back(
                    send(*own, api(wire::kRedeemPath), {{"redeem_code", spellings[i % 3]}}, token));
                break;
            case Role::PaidSuggestion:
                // The key follows from the caller's shuffled position, so how many callers share
                // one depends on the shuffle: positions 7, 47 and 87 would all send key-7 if they
                // hold this role. The checks below therefore work per key and do not count
                // callers.
                mine.push_back(send(*own, api(wire::kDraftSellingPointsPath),
                                    {{"name", "保温杯"},
                                     {"count", 3},
                                     {"idempotency_key", "key-" + std::to_string(i % kPaidKeys)}},
                                    token));
                break;
        }
    });

    // Every request reached the service and was answered there.
    EXPECT_TRUE(waitUntil([&] { return answered() >= sent; }));
    // The wait above only shows that enough answers came; the equality also catches a request that
    // was reported as answered twice.
    EXPECT_EQ(answered(), sent.load());

    std::set<std::string> accessTokens;
    std::set<std::string> productIds;
    int firstRedeems = 0;
    std::map<std::string, std::vector<Json>> textsByKey;  // the texts each paid key was answered with
    for (int i = 0; i < callers; ++i) {
        const std::vector<Reply>& mine = replies[static_cast<std::size_t>(i)];
        // Stops the test before the role checks index into replies that hold no body.
        for (const Reply& r : mine) ASSERT_NE(r.status, -1) << "caller " << i << " got no answer";
        switch (roles[static_cast<std::size_t>(i)]) {
            case Role::SignIn:
                ASSERT_EQ(mine.size(), 4u);
                EXPECT_EQ(mine[0].status, 200) << mine[0].raw;
                EXPECT_EQ(mine[0].body.value("sent", false), true) << mine[0].raw;
                EXPECT_EQ(mine[1].status, 200) << mine[1].raw;
                // Collected in a set so that a token given to two callers makes the set too small.
                // A missing token enters as an empty string; a single one would still leave 60
                // entries, hence the separate check for the empty string below.
                accessTokens.insert(mine[1].body.value("access_token", ""));
                EXPECT_TRUE(isEnvelopeData(mine[2]));
                ASSERT_TRUE(isEnvelopeData(mine[3]));
                EXPECT_EQ(mine[3].body["data"]["items"][0]["remaining"], kGrant) << "a new account's grant";
                break;
            case Role::CreateProduct:
                ASSERT_TRUE(isEnvelopeData(mine[0]));
                EXPECT_EQ(mine[0].body["data"]["name"], "商品 " + std::to_string(i));
                productIds.insert(mine[0].body["data"].value("id", ""));
                break;
            case Role::Redeem:
                ASSERT_TRUE(isEnvelopeData(mine[0]));
                // Callers that lose the race get a success too, marked as deduplicated and with
                // nothing credited. The sum of credits over the replies is then 100 however the
                // threads were scheduled.
                if (mine[0].body["data"]["deduplicated"] == false) {
                    ++firstRedeems;
                    EXPECT_EQ(mine[0].body["data"]["credited_service_credits"], 100);
                } else {
                    EXPECT_EQ(mine[0].body["data"]["credited_service_credits"], 0);
                }
                break;
            case Role::PaidSuggestion:
                // A refusal for lack of coins is a valid outcome here and leaves no trace in the
                // map. A key refused to one caller and answered to another is still listed, with
                // the texts of the answered call only.
                if (mine[0].status == 402) {
                    ASSERT_TRUE(isEnvelopeError(mine[0]));
                    EXPECT_EQ(mine[0].body["error"]["code"], "INSUFFICIENT_CREDITS");
                } else {
                    ASSERT_TRUE(isEnvelopeData(mine[0]));
                    textsByKey["key-" + std::to_string(i % kPaidKeys)].push_back(mine[0].body["data"]);
                }
                break;
        }
    }
    EXPECT_EQ(accessTokens.size(), static_cast<std::size_t>(kSignIns));
    EXPECT_FALSE(accessTokens.contains(""));
    EXPECT_EQ(productIds.size(), static_cast<std::size_t>(kCreates)) << "every create made its own product";
    EXPECT_EQ(firstRedeems, 1) << "the code credits once among " << kRedeems << " callers";
    for (const auto& [key, texts] : textsByKey) {
        for (const Json& t : texts)
            EXPECT_EQ(t, texts.front()) << "a repeated key gets the same texts: " << key;
    }

    const Reply list = get(api(wire::kProductsPath), token);
    ASSERT_TRUE(isEnvelopeData(list));
    std::set<std::string> listed;
    for (const Json& p : list.body["data"]) listed.insert(p.value("id", ""));
    // Comparing the sets finds a product that was confirmed but not stored as well as one that was
    // stored without being confirmed.
    EXPECT_EQ(listed, productIds);

    // The books: one grant, one redeem, one charge per paid key answered, and a ledger whose entries
    // follow on from each other to the balance the quota shows.
    const int shown = balance(token);
    // Reads the records directly under the state's lock, so the accounts, the ledger and the
    // products belong to one moment. The balance to compare with was fetched over HTTP before the
    // lock was taken.
    service->state().locked([&](ServiceData& data) {
        EXPECT_EQ(data.accounts.size(), static_cast<std::size_t>(kSignIns + 1));
        const Account& account = data.accounts.at(data.accountByPhone.at(kPhone));
        std::set<std::string> chargedKeys;
        int redeems = 0;
        // The walk starts at zero, so the sign-up grant must itself be an entry. Amounts are
        // positive for charges and negative for credits: a grant of 60 has the amount -60 and goes
        // from 0 to 60, and a charge of 3 then goes to 57.
        int running = 0;
        for (const LedgerEntry& entry : account.ledger) {
            EXPECT_EQ(entry.beforeRemaining, running) << entry.action;
            EXPECT_EQ(entry.afterRemaining, entry.beforeRemaining - entry.amount) << entry.action;
            running = entry.afterRemaining;
            if (entry.action == action::kRedeem) ++redeems;
            if (entry.action == action::kDraftSellingPoints) {
                EXPECT_EQ(entry.amount, 3);
                // insert() reports whether the key was new, so a second charge for one key fails
                // here even when the totals would happen to agree.
                EXPECT_TRUE(chargedKeys.insert(entry.idempotencyKey).second) << "charged twice";
            }
        }
        std::set<std::string> answeredKeys;
        for (const auto& [key, texts] : textsByKey) answeredKeys.insert(key);
        EXPECT_EQ(chargedKeys, answeredKeys) << "a key is charged exactly when it was answered";
        EXPECT_EQ(redeems, 1);
        EXPECT_EQ(account.granted, kGrant + 100);
        // Ties the account's totals to the ledger. With all 40 keys answered, 160 were granted and
        // 120 used, which leaves 40 as the running balance, the account's own figure and the quota
        // shown.
        EXPECT_EQ(account.used, 3 * static_cast<int>(chargedKeys.size()));
        EXPECT_EQ(account.remaining(), running);
        EXPECT_EQ(shown, running);
        EXPECT_GE(running, 0);
        EXPECT_EQ(account.products.size(), static_cast<std::size_t>(kCreates));
    });
    std::cout << "[ measured ] " << callers << " parallel callers, " << sent.load() << " requests, "
              << textsByKey.size() << " of " << kPaidKeys << " paid keys charged\n";
}

// Numbers of the whole test process, the in-process service included.
int openDescriptors() {
    // The directory iterator holds a descriptor of its own while it counts. It is included in each
    // result, so it cancels out when two counts are compared.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is eight characters long, and stoi skips the blanks that follow it. The -1
        // below means that the line was not found.
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    }
    return -1;
}

// Ends after the Host line without the blank line that closes the headers, so that a caller can
// add more of them and has to finish the request itself.
constexpr const char* kHealthRequest = "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// Shortens the service's timeouts, so that stalled headers are given up and idle workers leave
// well within the limits the test waits for.
class ConnectionChurn : public ServiceFixture {
protected:
    void configure(Options& options) override {
        options.requestHeaderTimeout = 300ms;
        options.workerIdleTimeout = 100ms;
    }
};

TEST_F(ConnectionChurn, LeavesNoThreadsOrDescriptorsBehind) {
    // One request goes first, so that whatever its first use sets up is already part of the
    // baseline and is not taken for a leak.
    ASSERT_EQ(get(api(wire::kHealthPath)).status, 200);
    const int baseFds = openDescriptors();
    const int baseThreads = threadCount();

    // Short connections, four at a time: one request each, or three on a kept-alive one.
    constexpr int kShort = 3000;
    std::atomic<int> answered{0};
    // The four lanes split the numbers by remainder: lane 1 takes 1, 5, 9 and so on. Together they
    // cover 0 to 2999 once, with at most four connections open at a time.
    inParallel(4, [&](int lane) {
        for (int i = lane; i < kShort; i += 4) {
            if (i % 10 == 0) {
                const auto kept = makeClient();
                kept->set_keep_alive(true);
                for (int ask = 0; ask < 3; ++ask) {
                    const auto result = kept->Get(api(wire::kHealthPath).c_str());
                    if (result && result->status == 200) ++answered;
                }
                continue;
            }
            RawConnection c(service->port());
            if (c.send(std::string(kHealthRequest) + "Connection: close\r\n\r\n") &&
                c.readReply(10s).status == 200)
                ++answered;
        }
    });
    // Every tenth number is a kept-alive client with three requests, which gives 300 times 3, or
    // 900. The other 2700 ask once, so 3600 answers are due.
    EXPECT_EQ(answered.load(), kShort / 10 * 3 + (kShort - kShort / 10));

    // Held all at once, then given up mid-request: silent, cut off in the headers, or in the body.
    constexpr int kAbandoned = 300;
    int peakThreads = 0;
    int peakFds = 0;
    {
        // The connections are owned by this inner block, so leaving it closes all 300 together
        // while the service is still waiting on many of them.
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < kAbandoned; ++i) {
            held.push_back(std::make_unique<RawConnection>(service->port()));
            ASSERT_TRUE(held.back()->connected());
            // The remainder picks how far a connection gets, 100 of each kind: 0 sends nothing, 1
            // stops inside a header name, and 2 announces 1000 body bytes but sends only the first
            // few.
            if (i % 3 == 1) {
                held.back()->send("POST /api/products HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Ty");
            } else if (i % 3 == 2) {
                held.back()->send(
                    "POST /api/products HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                    "Content-Length: 1000\r\n\r\n{\"name\": \"");
            }
        }
        // Those waiting for their body hold a thread each until they go.
        EXPECT_TRUE(waitUntil([&] { return threadCount() >= baseThreads + kAbandoned / 3; }, 10s))
            << "the burst never reached the service: " << threadCount() << " threads";
        // Both peaks are taken before the block ends, while the connections are still held. They
        // are only printed and decide nothing.
        peakThreads = threadCount();
        peakFds = openDescriptors();
    }

    // Stalled in the headers and left open: the service drops them itself.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 50; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(service->port()));
        // The last header line is never finished, so the request stays incomplete until the 300 ms
        // header timeout set above runs out.
        ASSERT_TRUE(stalled.back()->send("GET /api/health HTTP/1.1\r\nX-Slow: "));
    }
    for (const auto& c : stalled) {
        // The wait for the close comes first, so that the whole answer has arrived before its
        // first line is checked. The 10 seconds are only an upper bound for a slow machine.
        EXPECT_TRUE(c->closedByPeer(10s));
        EXPECT_TRUE(c->received().starts_with("HTTP/1.1 408")) << c->received().substr(0, 100);
    }
    // Client and service share this process, so the test's own ends of these sockets must be
    // closed before the descriptors are compared with the baseline.
    stalled.clear();

    // A few idle threads stay for reuse.
    constexpr int kSpareThreads = static_cast<int>(WorkerPool::kKeptThreads);
    // Polled, because workers and sockets go away some time after their peers do. The descriptor
    // count may also fall below the baseline, as a connection open at that time can have been
    // closed since.
    const bool settled = waitUntil(
        [&] { return openDescriptors() <= baseFds && threadCount() <= baseThreads + kSpareThreads; }, 30s);
    const int afterFds = openDescriptors();
    const int afterThreads = threadCount();
    EXPECT_TRUE(settled) << "descriptors " << baseFds << " -> " << afterFds << ", threads " << baseThreads
                         << " -> " << afterThreads;
    std::cout << "[ measured ] " << answered.load() << " answers on " << kShort << " short connections, "
              << kAbandoned << " abandoned, 50 stalled; descriptors " << baseFds << " -> peak " << peakFds
              << " -> " << afterFds << "; threads " << baseThreads << " -> peak " << peakThreads << " -> "
              << afterThreads << '\n';
    EXPECT_EQ(get(api(wire::kHealthPath)).status, 200) << "still serving";
}

class StaleEntries : public ServiceFixture {};

// Fills the tables with codes, sessions and orders, then moves the clock twice: first by too
// little for anything to expire, then past all the lifetimes. The sizes after each step show that
// the clearing neither comes too early nor leaves anything out.
TEST_F(StaleEntries, SignInCodesSessionsAndUnpaidOrdersAreForgottenOnceUseless) {
    constexpr int kPhones = 400;
    constexpr int kSignedIn = 100;
    constexpr int kOrders = 20;
    for (int i = 0; i < kPhones; ++i) ASSERT_EQ(requestCode(phoneNumber(i)).status, 200);
    for (int i = 0; i < kSignedIn; ++i) {
        const Reply verified = verify(kCode, phoneNumber(i));
        ASSERT_EQ(verified.status, 200) << verified.raw;
        ASSERT_EQ(openSession(verified.body["access_token"]).status, 200);
    }
    const std::string token = studioToken();
    std::string paid;
    for (int i = 0; i < kOrders; ++i) {
        const Reply order = post(api(wire::kWalletOrdersPath), {{"pack_id", "pack-standard"}}, token);
        ASSERT_EQ(order.status, 200) << order.raw;
        // Overwritten on each turn, so the last of the 20 orders is the one paid below and the
        // other 19 stay unpaid.
        paid = order.body["data"]["order_no"];
    }
    ASSERT_EQ(toReply(client->Post(("/pay/" + paid).c_str(), "", "application/x-www-form-urlencoded")).status,
              200);

    struct Sizes {
        std::size_t codes, accountSessions, accessTokens, refreshTokens, serviceTokens, orders, accounts;
    };
    const auto sizes = [&] {
        // All the sizes are read under one hold of the lock, so they describe the same moment.
        return service->state().locked([](ServiceData& d) {
            return Sizes{d.smsByPhone.size(),
                         d.accountSessions.size(),
                         d.sessionByAccessToken.size(),
                         d.sessionByRefreshToken.size(),
                         d.studioSessions.size(),
                         d.orders.size(),
                         d.accounts.size()};
        });
    };

    // Still within the code's lifetime: nothing is useless yet, and an earlier code still signs in.
    advance(4min);
    // This request gives the service an occasion to clear its tables while nothing has run out, so
    // a sweep that removes too much would show in the counts below.
    ASSERT_EQ(requestCode(phoneNumber(kPhones)).status, 200);
    const Reply late = verify(kCode, phoneNumber(kPhones - 1));
    EXPECT_EQ(late.status, 200) << late.raw;
    const Sizes live = sizes();
    // The codes are those of the 400 numbers, of the studio sign-in and of the request just made.
    // Codes already used to sign in are still counted.
    EXPECT_EQ(live.codes, static_cast<std::size_t>(kPhones + 2));
    // There are 100 sign-ins from the loop, the studio one and the late one. The late one opened
    // no studio session, so the service tokens number one fewer, 101.
    EXPECT_EQ(live.accountSessions, static_cast<std::size_t>(kSignedIn + 2));
    EXPECT_EQ(live.serviceTokens, static_cast<std::size_t>(kSignedIn + 1));
    EXPECT_EQ(live.orders, static_cast<std::size_t>(kOrders));

    // A month on, every code, token and unpaid order is past use; the next sign-in clears them.
    advance(std::chrono::hours(24 * 31));
    ASSERT_EQ(requestCode(phoneNumber(kPhones + 1)).status, 200);
    const Sizes swept = sizes();
    // The one code left belongs to the request that set off the clearing.
    EXPECT_EQ(swept.codes, 1u);
    EXPECT_EQ(swept.accountSessions, 0u);
    EXPECT_EQ(swept.accessTokens, 0u);
    EXPECT_EQ(swept.refreshTokens, 0u);
    EXPECT_EQ(swept.serviceTokens, 0u);
    EXPECT_EQ(swept.orders, 1u) << "the paid order stays";
    // Only numbers that signed in have an account: the 100, the studio one and the late one, 102
    // in all. The numbers that merely asked for a code add none.
    EXPECT_EQ(swept.accounts, static_cast<std::size_t>(kSignedIn + 2)) << "accounts are kept";

    // What was kept still works: the fresh code signs in, and the purchase is still in the books.
    const Reply fresh = verify(kCode, phoneNumber(kPhones + 1));
    EXPECT_EQ(fresh.status, 200) << fresh.raw;
    // The old studio token was cleared with the rest, so a new sign-in is needed to look at the
    // order again. It must lead back to the same account for the balance and the order to be
    // found.
    const std::string again = studioToken();
    EXPECT_EQ(balance(again), 700);
    EXPECT_EQ(get(api(wire::kWalletOrdersPath) + std::string("/") + paid, again).body["data"]["status"],
              "PAID");
}

}  // namespace
}  // namespace kestrova::local::testing
