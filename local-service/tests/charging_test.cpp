// The coin ledger: once per idempotency key, never below zero, every movement logged.

#include <gtest/gtest.h>

#include <thread>

#include "state.h"

namespace kestrova::local {
namespace {

// Exercises charge and credit directly on an Account, without a running service. Each fixture test
// starts from a grant of 200 coins, which is itself the first ledger entry, so ledger sizes below
// count it. The tests follow the returned Movement, the balance and the ledger together, since a
// refused or repeated movement must leave the last two as they were. The last test shares one
// account between threads through ServiceState and checks the sums once they have all finished.
class ChargingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(credit(account, 200, "grant", "grant-1", now).ok); }
    Account account;
    TimePoint now = Clock::now();
};

TEST_F(ChargingTest, SameKeyMovesCoinsOnce) {
    const Movement first = charge(account, 9, action::kProductImage, "image-1", now, "job", "j1");
    const Movement again = charge(account, 9, action::kProductImage, "image-1", now, "job", "j1");
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(first.deduplicated);
    EXPECT_TRUE(again.deduplicated);
    // A repeat is answered with the entry of the first call, so the caller can't tell a lost reply
    // from a fresh charge except by the deduplicated flag.
    EXPECT_EQ(again.entryId, first.entryId);
    EXPECT_EQ(account.remaining(), 191);
    // The grant and one charge; the repeat adds no entry.
    ASSERT_EQ(account.ledger.size(), 2u);
    EXPECT_EQ(account.ledger.back().amount, 9);
    EXPECT_EQ(account.ledger.back().beforeRemaining, 200);
    EXPECT_EQ(account.ledger.back().afterRemaining, 191);
    EXPECT_EQ(account.ledger.back().resourceId, "j1");
}

TEST_F(ChargingTest, ShortfallIsRefusedAndLeavesTheKeyFree) {
    const Movement refused = charge(account, 201, action::kProductImage, "image-2", now);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorCode, "INSUFFICIENT_CREDITS");
    EXPECT_FALSE(refused.errorMessage.empty());
    EXPECT_EQ(account.remaining(), 200);
    EXPECT_EQ(account.ledger.size(), 1u);

    // One more coin brings the balance to 201, and the key refused above now works as if new. A
    // charge of exactly the whole balance is allowed and leaves 0.
    ASSERT_TRUE(credit(account, 1, action::kRedeem, "redeem:X", now).ok);
    const Movement retried = charge(account, 201, action::kProductImage, "image-2", now);
    EXPECT_TRUE(retried.ok);
    EXPECT_FALSE(retried.deduplicated);
    EXPECT_EQ(account.remaining(), 0);
}

TEST_F(ChargingTest, KeyReusedForAnotherMovementIsAConflict) {
    ASSERT_TRUE(charge(account, 9, action::kProductImage, "k", now).ok);
    // A key stands for one exact movement: a different amount, a different action, or a credit in
    // place of a charge is refused, not treated as a repeat.
    EXPECT_EQ(charge(account, 18, action::kProductImage, "k", now).errorCode, "IDEMPOTENCY_CONFLICT");
    EXPECT_EQ(charge(account, 9, action::kProductCopy, "k", now).errorCode, "IDEMPOTENCY_CONFLICT");
    EXPECT_EQ(credit(account, 9, action::kProductImage, "k", now).errorCode, "IDEMPOTENCY_CONFLICT");
    EXPECT_EQ(account.remaining(), 191);
}

TEST_F(ChargingTest, RefusesMissingKeyAndBadAmounts) {
    EXPECT_EQ(charge(account, 9, action::kProductImage, "", now).errorCode, "IDEMPOTENCY_KEY_REQUIRED");
    EXPECT_EQ(charge(account, -9, action::kProductImage, "neg", now).errorCode, "INVALID_AMOUNT");
    // Zero is refused for a credit but accepted for a charge, as the next test shows.
    EXPECT_EQ(credit(account, 0, action::kRedeem, "zero", now).errorCode, "INVALID_AMOUNT");
    EXPECT_EQ(account.ledger.size(), 1u);
}

TEST_F(ChargingTest, FreeActionIsLoggedWithoutMovingCoins) {
    ASSERT_TRUE(charge(account, 0, action::kHdExport, "hd-1", now).ok);
    EXPECT_EQ(account.remaining(), 200);
    // Amount 0 also proves that this is a new entry, because the grant's own amount is not 0.
    EXPECT_EQ(account.ledger.back().amount, 0);
}

TEST(ChargingConcurrency, ParallelChargesNeverOverdrawOrDoubleCharge) {
    ServiceState state(nullptr);
    state.locked([](ServiceData& data) {
        Account account;
        account.id = "a";
        credit(account, 200, "grant", "grant", Clock::now());
        data.accounts.emplace("a", account);
    });

    // The threads ask for 4 * 20 * 9 = 720 coins under their own keys and 20 under shared ones,
    // far more than the 200 there are, so the account has to run dry.
    constexpr int kThreads = 4;
    constexpr int kChargesPerThread = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs; state is shared by
        // reference and outlives the joined threads.
        threads.emplace_back([&state, t] {
            for (int i = 0; i < kChargesPerThread; ++i) {
                state.locked([&](ServiceData& data) {
                    Account& account = data.accounts.at("a");
                    charge(account, 9, action::kProductImage,
                           "t" + std::to_string(t) + "-" + std::to_string(i), state.now());
                    // All four threads use the same 20 keys here, so each coin may be taken once,
                    // by whichever thread comes first.
                    charge(account, 1, action::kSellingPoints, "shared-" + std::to_string(i), state.now());
                });
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    state.locked([](ServiceData& data) {
        const Account& account = data.accounts.at("a");
        EXPECT_GE(account.remaining(), 0);
        int charged = 0;
        for (const LedgerEntry& entry : account.ledger) {
            // Credits are stored with a negative amount, the grant as -200 (0 before, 200 after),
            // so they are left out of the sum while the check below holds for them too.
            if (entry.amount > 0) charged += entry.amount;
            EXPECT_EQ(entry.afterRemaining, entry.beforeRemaining - entry.amount);
        }
        EXPECT_EQ(charged, account.used);
        EXPECT_EQ(account.remaining(), 200 - account.used);
        // Had 9 or more been left, no 9-coin charge could have been refused, and all 720 coins
        // would have been taken from 200.
        EXPECT_LT(account.remaining(), 9) << "charges stop only when the next one would overdraw";
    });
}

}  // namespace
}  // namespace kestrova::local
