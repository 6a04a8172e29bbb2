// A paid call whose answer is lost after the service did the work: repeating it with the same
// idempotency key charges once; a new key (a new press) is a new charge.
#include <atomic>

#include "core/network/wire_contract.h"
#include "features/auth/data/auth_repository.h"
#include "features/studio/data/studio_repository.h"
#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

class LostAnswerTest : public ServiceHarness {
protected:
    void configure(local::Options& options) override {
        options.jobDuration = std::chrono::milliseconds(200);
        options.onAnswered = [this](const std::string& method, const std::string& path, int, std::size_t) {
            if (method == "POST" && path.ends_with(wire::kCopyGeneratePath)) ++generateCalls;
        };
    }
    void SetUp() override {
        ServiceHarness::SetUp();
        repo = std::make_shared<StudioRepository>(client);
        signIn();
        ProjectInput input;
        input.name = QStringLiteral("桂花糕");
        input.category = QStringLiteral("食品饮料 / 烘焙糕点");
        productId = await(repo->createProject(input)).id;
    }
    void TearDown() override {
        repo.reset();
        ServiceHarness::TearDown();
    }
    std::int64_t remaining() {
        for (const auto& row : await(accounts->getQuotaBalances())) {
            if (row.quotaType == QStringLiteral("Z_COIN")) return row.remaining;
        }
        return -1;
    }
    int copyCharges() {
        int charges = 0;
        for (const auto& entry : await(accounts->getUsageLogs())) {
            if (entry.amount > 0 && entry.action.contains(QStringLiteral("copy"))) ++charges;
        }
        return charges;
    }
    CopyGenerationInput copy(const QString& key) const {
        CopyGenerationInput in;
        in.productId = productId;
        in.platform = QStringLiteral("xiaohongshu");
        in.idempotencyKey = key;
        return in;
    }

    std::shared_ptr<StudioRepository> repo;
    QString productId;
    std::atomic<int> generateCalls = 0;
};

TEST_F(LostAnswerTest, RepeatingWithTheSameKeyChargesOnce) {
    const std::int64_t before = remaining();
    addFault(std::string("api/") + wire::kCopyGeneratePath, "lose;times:1");
    const QString key = QStringLiteral("copy-1765000000000001");
    // The connection ends after the work was done. Qt's HTTP layer sends the request once more by
    // itself when a connection closes before any answer, with the same body and so the same key.
    try {
        (void)await(repo->generateCopy(copy(key)));
    } catch (const ApiException&) {
        // Or the loss reaches the caller; either way the ledger must show one charge.
    }
    EXPECT_EQ(generateCalls.load(), 2) << "the lost answer and the resend";
    EXPECT_EQ(remaining(), before - 5);
    EXPECT_EQ(copyCharges(), 1);

    // The same call again, as a retry does it: the plan comes back, nothing more is charged.
    const StudioCopyJob again = await(repo->generateCopy(copy(key)));
    ASSERT_TRUE(again.content);
    EXPECT_EQ(remaining(), before - 5);
    EXPECT_EQ(copyCharges(), 1);

    // A new press makes a new key ("copy-" + microseconds): that is a second, separate generation.
    (void)await(repo->generateCopy(copy(QStringLiteral("copy-1765000000000002"))));
    EXPECT_EQ(remaining(), before - 10);
    EXPECT_EQ(copyCharges(), 2);
}

}  // namespace
}  // namespace kestrova::testkit
