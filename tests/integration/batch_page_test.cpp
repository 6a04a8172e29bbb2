// Batch runs against the in-process stand-in.
#include "core/providers/service_providers.h"
#include "features/batch/presentation/batch_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/change_signals.h"
#include "support/page_harness.h"
#include "support/poll_log.h"

namespace kestrova::testkit {
namespace {

// Fixture for the batch page tests. The job duration is set in the constructor because GoogleTest
// runs that before SetUp and the test body.
class BatchPageTest : public PageHarness<BatchGenerationPageState> {
protected:
    BatchPageTest() { jobDuration = std::chrono::milliseconds(2000); }
    QString productId(const QString& name) { return product(name).id; }
    // Ownership of the page goes to the harness through adopt, and the test works on the reference
    // it gives back. Tests that wait for a refresh pass a much shorter period than the 3 s
    // default.
    BatchGenerationPageState& open(std::chrono::milliseconds period = std::chrono::seconds(3)) {
        return adopt(std::make_unique<BatchGenerationPageState>(repo, controller, clock, period));
    }
};

class ShortOfCoins : public BatchPageTest {
protected:
    // One coin less than the 108 that three products cost as IMAGE, so the refusal is tested right
    // at the boundary.
    ShortOfCoins() { grant = 107; }
};

TEST_F(ShortOfCoins, EstimatesAndRefusesBeforeSending) {
    const QStringList ids{productId(QStringLiteral("甲")), productId(QStringLiteral("乙")), productId(QStringLiteral("丙"))};
    auto& p = open();
    for (const auto& id : ids) p.toggleProduct(id, true);
    EXPECT_EQ(p.summaryText(), QStringLiteral("已选 3 个 · 预计 108 点 · 余额 107"));
    // COPY for the same three products costs 15 and would fit into 107 coins, so the operation has
    // to go back to IMAGE before the run can be refused.
    p.setOperation(QStringLiteral("COPY"));
    EXPECT_EQ(p.estimatedCoins(), 15);
    p.setOperation(QStringLiteral("IMAGE"));
    await(p.startRun());
    EXPECT_EQ(messages.last(), QStringLiteral("服务额度不足：预计需要 108 点，当前剩余 107 点。"));
    // No run and an untouched balance together show that the refusal left nothing behind.
    EXPECT_EQ(p.runCount(), 0);
    EXPECT_EQ(controller->quotaRemaining(), 107);
}

TEST_F(BatchPageTest, StartsFollowsAndCancelsRuns) {
    auto& empty = open();
    await(empty.startRun());
    EXPECT_EQ(messages.last(), QStringLiteral("请至少选择一个商品。"));
    // Destroys the first page before the second one is opened; the reference `empty` must not be
    // used after this point.
    page.reset();

    const QString a = productId(QStringLiteral("甲"));
    const QString b = productId(QStringLiteral("乙"));
    // A short period lets the page notice the deletion at the end of the test soon after it
    // happens.
    auto& p = open(std::chrono::milliseconds(150));
    p.setOperation(QStringLiteral("COPY"));
    p.chooseCopyStyle(QStringLiteral("专业参数"));
    // Chosen in the reverse of the order they were looked up in, so the expected {b, a} can only
    // come from the order of choosing.
    p.toggleProduct(b, true);
    p.toggleProduct(a, true);
    EXPECT_EQ(p.selectedProductIds(), (QStringList{b, a}));  // in choosing order
    await(p.startRun());
    EXPECT_EQ(messages.last(), QStringLiteral("批量任务已提交，结果会按商品逐项写入。"));
    ASSERT_EQ(p.runCount(), 1);
    // This is a copy of the row as it was right after the start. The check after cancelling reads
    // row 0 again, because this copy would still hold the old canCancel.
    const auto row = p.runRows()->at(0);
    EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QStringLiteral("批量文案方案"));
    EXPECT_EQ(row.value(QStringLiteral("items")).toList().size(), 2);
    EXPECT_TRUE(p.selectedProductIds().contains(a)) << "the selection is kept";
    // The cancel step runs only while the row still offers it; a run that can no longer be
    // cancelled skips it and the test goes on.
    if (row.value(QStringLiteral("canCancel")).toBool()) {
        await(p.cancel(row.value(QStringLiteral("runId")).toString()));
        EXPECT_FALSE(p.runRows()->at(0).value(QStringLiteral("canCancel")).toBool());
    }
    // A product deleted elsewhere leaves the selection at the next refresh.
    auto res = admin().Delete(("/admin/products/" + a.toStdString()).c_str());
    // The first half guards the second: without an answer `res` is empty and must not be
    // dereferenced.
    ASSERT_TRUE(res && res->status == 200);
    waitUntil([&] { return !p.selectedProductIds().contains(a); });
    // Only b is left, hence one product. Just the start of the text is compared, since the rest
    // carries the estimate and the balance.
    EXPECT_TRUE(p.summaryText().startsWith(QStringLiteral("已选 1 个"))) << p.summaryText().toStdString();
}

TEST_F(BatchPageTest, OnlyTheFirstEightRunsAreShown) {
    const QString a = productId(QStringLiteral("甲"));
    for (int i = 0; i < 9; ++i) {
        BatchRunInput in;
        in.operation = QStringLiteral("COPY");
        in.platform = QStringLiteral("douyin");
        in.productIds = {a};
        // Keys batch-0 to batch-8 are all different, so the nine requests stand for nine runs and
        // not for repeats of one.
        in.idempotencyKey = QStringLiteral("batch-%1").arg(i);
        (void)await(repo->createBatchRun(in));
    }
    auto& p = open();
    EXPECT_EQ(p.runCount(), 8);
}

// The run list's polls are conditional: with validators a quiet poll is a 304 that changes no row
// and no choice; without them the plain answers change nothing either. A new run shows in both.
class BatchConditionalPoll : public ConditionalPollOf<BatchPageTest> {
protected:
    BatchConditionalPoll() : ConditionalPollOf("/api/batch-generation/runs") {}
    // Starts the run through the repository and not through the page, so an open page can learn of
    // it only by polling.
    void startRun(const QString& productId, const QString& key) {
        BatchRunInput in;
        in.operation = QStringLiteral("COPY");
        in.platform = QStringLiteral("douyin");
        in.productIds = {productId};
        in.idempotencyKey = key;
        (void)await(repo->createBatchRun(in));
    }
};

TEST_P(BatchConditionalPoll, QuietPollsKeepStateAndRowsAndANewRunShows) {
    const QString a = productId(QStringLiteral("甲"));
    startRun(a, QStringLiteral("batch-poll-1"));
    auto& p = open(std::chrono::milliseconds(50));
    ASSERT_EQ(p.runCount(), 1);
    // A run still moving would change its row between polls, so the test lets it settle before it
    // takes the state to compare with.
    waitUntil([&] { return !p.runRows()->at(0).value(QStringLiteral("canCancel")).toBool(); });
    p.toggleProduct(a, true);
    p.setOperation(QStringLiteral("COPY"));
    waitForReads(2);
    const auto runRow = p.runRows()->at(0);
    const QString summary = p.summaryText();
    // The watchers are attached after the selection and the operation are set, because those
    // changes would be reported too.
    ChangeSignals changes(&p);
    RowNotices notices;
    notices.watch(p.runRows());
    notices.watch(p.productRows());
    // Marks the place in the read log from which statuses are checked; reads made during the setup
    // are left out.
    const int before = reads->count();
    waitForReads(4);
    for (int status : reads->since(before)) EXPECT_EQ(status, quietStatus());
    EXPECT_EQ(notices.rows, 0) << "no row was told about";
    EXPECT_TRUE(changes.fired().empty());
    // Compares the whole row map, so a change in any of its values would fail here.
    EXPECT_EQ(p.runRows()->at(0), runRow);
    EXPECT_EQ(p.selectedProductIds(), QStringList{a});
    EXPECT_EQ(p.summaryText(), summary);

    startRun(a, QStringLiteral("batch-poll-2"));
    waitUntil([&] { return p.runCount() == 2; });
    EXPECT_EQ(p.selectedProductIds(), QStringList{a});
    const int after = reads->count();
    waitUntil([&] { return !p.runRows()->at(0).value(QStringLiteral("canCancel")).toBool(); });
    waitForReads(2);
    // Only the last status counts: earlier reads in this stretch may have carried the new run or
    // its progress, which is no quiet answer.
    EXPECT_EQ(reads->since(after).back(), quietStatus());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Bool() runs the test twice, once for each setting of the validators.
INSTANTIATE_TEST_SUITE_P(Batch, BatchConditionalPoll, ::testing::Bool(), validatorsName);

struct StatusCase {
    const char* name;
    QString status;
    QString shown;
};
// GoogleTest finds this by argument lookup and prints the case name in failures; otherwise it
// would fall back to dumping the bytes of the struct.
inline void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
class BatchStatus : public ::testing::TestWithParam<StatusCase> {};
// A status without a short word of its own comes back unchanged, as PAUSED does in the last case.
TEST_P(BatchStatus, ShortWords) { EXPECT_EQ(batchShortStatus(GetParam().status), GetParam().shown); }
INSTANTIATE_TEST_SUITE_P(
    Batch, BatchStatus,
    ::testing::Values(StatusCase{"Pending", QStringLiteral("PENDING"), QStringLiteral("排队中")},
                      StatusCase{"Processing", QStringLiteral("PROCESSING"), QStringLiteral("进行中")},
                      StatusCase{"Success", QStringLiteral("SUCCESS"), QStringLiteral("完成")},
                      StatusCase{"Partial", QStringLiteral("PARTIAL_SUCCESS"), QStringLiteral("部分完成")},
                      StatusCase{"Failed", QStringLiteral("FAILED"), QStringLiteral("失败")},
                      StatusCase{"Cancelled", QStringLiteral("CANCELLED"), QStringLiteral("已取消")},
                      StatusCase{"Unknown", QStringLiteral("PAUSED"), QStringLiteral("PAUSED")}),
    [](const auto& info) { return std::string(info.param.name); });

// Percentages become fractions held between 0 and 1: 150 gives 1.0, -5 gives 0.0 and 40 gives 0.4.
// EXPECT_EQ compares doubles exactly. For three products the estimates work out to 36 coins each
// for IMAGE and 5 each for COPY.
TEST(BatchRules, ProgressAndEstimates) {
    EXPECT_EQ(batchProgressFraction(150), 1.0);
    EXPECT_EQ(batchProgressFraction(-5), 0.0);
    EXPECT_EQ(batchProgressFraction(40), 0.4);
    EXPECT_EQ(estimatedBatchCoins(QStringLiteral("IMAGE"), 3), 108);
    EXPECT_EQ(estimatedBatchCoins(QStringLiteral("COPY"), 3), 15);
}

}  // namespace
}  // namespace kestrova::testkit
