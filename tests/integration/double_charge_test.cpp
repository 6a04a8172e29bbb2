// A paid call whose answer is lost after the service did the work: repeating it with the same
// idempotency key charges once; a new key (a new press) is a new charge.
#include <QTest>

#include <atomic>
#include <functional>

#include "core/network/wire_contract.h"
#include "features/auth/data/auth_repository.h"
#include "data/repository/studio_repository.h"
#include "support/service_harness.h"

namespace kestrova::testkit {
namespace {

// One paid call: where it goes, what it costs, and how to make it with a given key.
struct PaidCall {
    const char* name;
    const char* pathPattern;  // fault pattern under "api/"
    std::int64_t cost;
    std::function<QCoro::Task<>(StudioRepository&, QString productId, QString key)> call;
};
void PrintTo(const PaidCall& c, std::ostream* os) { *os << c.name; }

QCoro::Task<> generateCopy(StudioRepository& repo, QString productId, QString key) {
    CopyGenerationInput in;
    in.productId = productId;
    in.platform = QStringLiteral("xiaohongshu");
    in.idempotencyKey = key;
    (void)co_await repo.generateCopy(in);
}
QCoro::Task<> suggestForProduct(StudioRepository& repo, QString productId, QString key) {
    (void)co_await repo.suggestSellingPoints(productId, key);
}
QCoro::Task<> suggestForDraft(StudioRepository& repo, QString, QString key) {
    DraftSellingPointsInput in;
    in.name = QStringLiteral("桂花糕");
    in.category = QStringLiteral("食品饮料 / 烘焙糕点");
    in.idempotencyKey = key;
    (void)co_await repo.suggestDraftSellingPoints(in);
}
QCoro::Task<> generatePosterCopy(StudioRepository& repo, QString productId, QString key) {
    PosterCopyInput in;
    in.productId = productId;
    in.posterType = QStringLiteral("new_product");
    in.visualDirection = QStringLiteral("fresh");
    in.idempotencyKey = key;
    (void)co_await repo.generatePosterCopy(in);
}

class LostAnswerTest : public ServiceHarness, public ::testing::WithParamInterface<PaidCall> {
protected:
    void configure(local::Options& options) override {
        options.jobDuration = std::chrono::milliseconds(200);
        // Counts every request to the paid path (the product's suggestions are a GET).
        options.onAnswered = [this](const std::string&, const std::string& path, int, std::size_t) {
            if (globMatch(path)) ++paidCalls;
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
    bool globMatch(const std::string& path) const {
        const std::string pattern = std::string("/api/") + GetParam().pathPattern;
        const auto star = pattern.find('*');
        if (star == std::string::npos) return path == pattern;
        return path.starts_with(pattern.substr(0, star)) && path.ends_with(pattern.substr(star + 1));
    }
    std::int64_t remaining() {
        for (const auto& row : await(accounts->getQuotaBalances())) {
            if (row.quotaType == QStringLiteral("Z_COIN")) return row.remaining;
        }
        return -1;
    }
    void call(const QString& key) { await(GetParam().call(*repo, productId, key)); }

    std::shared_ptr<StudioRepository> repo;
    QString productId;
    std::atomic<int> paidCalls = 0;
};

TEST_P(LostAnswerTest, RepeatingWithTheSameKeyChargesOnce) {
    const std::int64_t cost = GetParam().cost;
    const std::int64_t before = remaining();
    addFault(std::string("api/") + GetParam().pathPattern, "lose;times:1");
    const QString key = QStringLiteral("paid-1765000000000001");
    // The connection ends after the work was done. Qt's HTTP layer sends the request once more by
    // itself when a connection closes before any answer, with the same body and so the same key.
    try {
        call(key);
    } catch (const ApiException&) {
        // Or the loss reaches the caller; either way the ledger must show one charge.
    }
    // Counted once each answer has gone out, which can be just after the client has it.
    QTest::qWaitFor([&] { return paidCalls.load() >= 2; }, 5000);
    EXPECT_EQ(paidCalls.load(), 2) << "the lost answer and the resend";
    EXPECT_EQ(remaining(), before - cost);

    // The same call again, as a retry does it: nothing more is charged.
    call(key);
    EXPECT_EQ(remaining(), before - cost);

    // A new press makes a new key (its time in microseconds): a second, separate charge.
    call(QStringLiteral("paid-1765000000000002"));
    EXPECT_EQ(remaining(), before - 2 * cost);
}

INSTANTIATE_TEST_SUITE_P(PaidCalls, LostAnswerTest, ::testing::Values(
    PaidCall{"CopyGeneration", wire::kCopyGeneratePath, 5, generateCopy},
    PaidCall{"ProductSellingPoints", "product-images/products/*/selling-point-suggestions", 3, suggestForProduct},
    PaidCall{"DraftSellingPoints", wire::kDraftSellingPointsPath, 3, suggestForDraft},
    PaidCall{"PosterCopy", wire::kPosterCopyPath, 3, generatePosterCopy}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::testkit
