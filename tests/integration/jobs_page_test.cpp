// The job list against the in-process stand-in.
#include <QTemporaryDir>

#include "core/providers/service_providers.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/change_signals.h"
#include "support/page_harness.h"
#include "support/poll_log.h"

namespace kestrova::testkit {
namespace {

class JobsPageTest : public PageHarness<JobsPageState> {
protected:
    // Set in the constructor, before any SetUp runs. Three seconds leave room for about twenty
    // polls at the 150 ms used below, so a job can be seen running through a failed poll and a
    // recovery before it ends on its own.
    JobsPageTest() { jobDuration = std::chrono::milliseconds(3000); }
    JobsPageState& open(std::chrono::milliseconds period = std::chrono::seconds(8)) {
        return adopt(std::make_unique<JobsPageState>(repo, period));
    }
    // A copy job that runs for a while.
    void startCopyJob() {
        CopyGenerationInput copy;
        copy.productId = product(QStringLiteral("冷萃咖啡")).id;
        copy.platform = QStringLiteral("douyin");
        copy.idempotencyKey = QStringLiteral("copy-jobs-test");
        // Kept and not awaited: a QCoro task starts running at the call, so the job is under way
        // while the test goes on.
        running.emplace(repo->generateCopy(copy));
    }
    std::optional<QCoro::Task<StudioCopyJob>> running;
};

TEST_F(JobsPageTest, ARunningJobCanBeCancelledAndAFailedRefreshRecovers) {
    auto& empty = open();
    EXPECT_EQ(empty.jobCount(), 0);
    EXPECT_EQ(empty.summaryLine(), QStringLiteral("0 条任务记录"));
    // Ends the first page, so empty must not be used from here on.
    page.reset();

    startCopyJob();
    auto& p = open(std::chrono::milliseconds(150));
    waitUntil([&] { return p.jobCount() == 1; });
    const auto row = p.jobList()->at(0);
    EXPECT_FALSE(row.value(QStringLiteral("image")).toBool());
    EXPECT_TRUE(row.value(QStringLiteral("running")).toBool());
    EXPECT_EQ(row.value(QStringLiteral("productName")).toString(), QStringLiteral("冷萃咖啡"));

    // A failed silent refresh shows the error card, says nothing, and the next one recovers.
    addFault("api/jobs", "status:500;times:1");
    // The fault hits one request only, so the next poll, 150 ms later, gets the real list again.
    waitUntil([&] { return !p.errorText().isEmpty(); });
    EXPECT_TRUE(messages.isEmpty());
    waitUntil([&] { return p.errorText().isEmpty() && p.jobCount() == 1; });

    await(p.cancel(p.jobs().first().id));
    EXPECT_EQ(messages.last(), QStringLiteral("任务已取消，不会扣除服务额度。"));
    EXPECT_EQ(p.jobs().first().status, QStringLiteral("CANCELLED"));
    EXPECT_FALSE(p.jobList()->at(0).value(QStringLiteral("running")).toBool());
    EXPECT_FALSE(p.isCancelling(p.jobs().first().id));
    // The cancelled generation may end with an error or without one; both are accepted. Waiting
    // for it keeps the coroutine from outliving the test's objects.
    try {
        (void)await(std::move(*running));
    } catch (...) {
    }
}

TEST_F(JobsPageTest, AVisibleLoadFailureIsAlsoSaid) {
    addFault("api/jobs", "status:500;times:1");
    auto& p = open();
    EXPECT_FALSE(p.errorText().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), p.errorText());
    // Clears the error with a load of its own rather than waiting for the poll eight seconds
    // later.
    await(p.load(false));
    EXPECT_TRUE(p.errorText().isEmpty());
}

// The list's polls are conditional: with validators a quiet poll is a 304 that changes nothing;
// without them the plain answers change nothing either. A new job shows in both.
class JobsConditionalPoll : public ConditionalPollOf<JobsPageTest> {
protected:
    JobsConditionalPoll() : ConditionalPollOf("/api/jobs") {}
    // Waits for the job's end, unlike startCopyJob, because a job still running could change the
    // list between polls. Each call gets its own key, so the second job counts as a new one.
    void finishCopyJob(const QString& key) {
        CopyGenerationInput copy;
        copy.productId = product(QStringLiteral("冷萃咖啡")).id;
        copy.platform = QStringLiteral("douyin");
        copy.idempotencyKey = key;
        (void)await(repo->generateCopy(copy));
    }
};

TEST_P(JobsConditionalPoll, QuietPollsKeepStateAndRowsAndANewJobShows) {
    finishCopyJob(QStringLiteral("copy-poll-1"));
    auto& p = open(std::chrono::milliseconds(50));
    ASSERT_EQ(p.jobCount(), 1);
    waitForReads(2);
    const auto shown = p.jobs();
    ChangeSignals changes(&p);
    RowNotices notices;
    notices.watch(p.jobList());
    // Counted only after the first reads, so the statuses checked below belong to later polls and
    // not to the first load.
    const int before = reads->count();
    waitForReads(4);
    for (int status : reads->since(before)) EXPECT_EQ(status, quietStatus());
    EXPECT_EQ(notices.rows, 0) << "no row was told about";
    EXPECT_TRUE(changes.fired().empty());
    EXPECT_EQ(p.jobs(), shown);
    EXPECT_TRUE(p.errorText().isEmpty());

    // A failed poll shows the error card; the next one, a 304 with validators, brings the list back.
    addFault("api/jobs", "status:500;times:1");
    waitUntil([&] { return !p.errorText().isEmpty(); });
    // Taken once the error shows, so front() below is the first poll after the failure. With
    // validators that is a 304, which carries no list: the page must have kept both its rows and
    // its validators through the error.
    const int failed = reads->count();
    waitUntil([&] { return p.errorText().isEmpty(); });
    EXPECT_EQ(reads->since(failed).front(), quietStatus());
    EXPECT_EQ(p.jobs(), shown);

    finishCopyJob(QStringLiteral("copy-poll-2"));
    waitUntil([&] { return p.jobCount() == 2; });
    // Counted after the new job has appeared. With validators, a last poll that is quiet again
    // shows that the page moved on to those of the new list.
    const int after = reads->count();
    waitForReads(2);
    EXPECT_EQ(reads->since(after).back(), quietStatus());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobsConditionalPoll, ::testing::Bool(), validatorsName);

// The end line depends on both times: without a start it says not yet started, with a start but no
// finish it says in progress.
struct TimeCase {
    const char* name;
    std::optional<QDateTime> started;
    std::optional<QDateTime> finished;
    QString start;
    QString end;
};
inline void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }
class JobTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(JobTimes, StartAndEndLines) {
    StudioUnifiedJob job;
    job.started_at = GetParam().started;
    job.finished_at = GetParam().finished;
    EXPECT_EQ(jobStartText(job), GetParam().start);
    EXPECT_EQ(jobEndText(job), GetParam().end);
}

// Hour, minute and second are single digits, so the expected 09:07:03 also checks the leading
// zeros.
const QDateTime kStart(QDate(2024, 5, 1), QTime(9, 7, 3));
const QDateTime kEnd(QDate(2024, 5, 1), QTime(10, 0, 0));
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobTimes,
    ::testing::Values(
        TimeCase{"NeitherTime", std::nullopt, std::nullopt, QStringLiteral("开始时间：等待开始"), QStringLiteral("结束时间：尚未开始")},
        TimeCase{"StartedOnly", kStart, std::nullopt, QStringLiteral("开始时间：2024-05-01 09:07:03"), QStringLiteral("结束时间：进行中")},
        TimeCase{"Both", kStart, kEnd, QStringLiteral("开始时间：2024-05-01 09:07:03"), QStringLiteral("结束时间：2024-05-01 10:00:00")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova::testkit
