#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "core/platform/keychain_job_runner.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

using namespace std::chrono_literals;

// Stands for a keychain job whose back end answers whenever the user answers a prompt.
class SlowJob : public QObject {
    Q_OBJECT
public:
    void start() { ++starts; }
    void answer() { Q_EMIT finished(this); }
    int starts = 0;
Q_SIGNALS:
    void finished(SlowJob* job);
};

class KeychainJobRunnerTest : public ::testing::Test {
protected:
    KeychainJobRunner runner{150ms, 50ms};
};

TEST_F(KeychainJobRunnerTest, JobFinishingInTimeStaysWithTheCaller) {
    auto* job = new SlowJob;
    QTimer::singleShot(10ms, job, &SlowJob::answer);
    EXPECT_TRUE(await(runner.run(job)));
    EXPECT_EQ(job->starts, 1);
    EXPECT_FALSE(runner.stalled());
    EXPECT_FALSE(runner.activity()->waiting());
    delete job;
}

// The back end calls into a job after its prompt is answered, long after the caller gave up:
// the job must still be there then, and go away afterwards.
TEST_F(KeychainJobRunnerTest, AbandonedJobLivesUntilItFinishes) {
    QPointer<SlowJob> job = new SlowJob;
    QSignalSpy waiting(runner.activity(), &SecureStoreActivity::waitingChanged);
    EXPECT_FALSE(await(runner.run(job.data())));
    QTest::qWait(50);  // deferred deletions run
    ASSERT_FALSE(job.isNull());
    EXPECT_TRUE(runner.stalled());
    EXPECT_TRUE(runner.activity()->waiting());

    job->answer();
    QTest::qWait(20);
    EXPECT_TRUE(job.isNull());
    EXPECT_FALSE(runner.stalled());
    EXPECT_FALSE(runner.activity()->waiting());
    // Waiting began once (prompt suspected) and ended once.
    ASSERT_GE(waiting.count(), 2);
    EXPECT_TRUE(waiting.first().at(0).toBool());
    EXPECT_FALSE(waiting.last().at(0).toBool());
}

TEST_F(KeychainJobRunnerTest, SlowJobIsReportedAsWaitingWhileItRuns) {
    auto* job = new SlowJob;
    bool sawWaiting = false;
    QObject::connect(runner.activity(), &SecureStoreActivity::waitingChanged, [&](bool w) { sawWaiting |= w; });
    QTimer::singleShot(100ms, job, &SlowJob::answer);
    EXPECT_TRUE(await(runner.run(job)));
    EXPECT_TRUE(sawWaiting);
    EXPECT_FALSE(runner.activity()->waiting());
    delete job;
}

// A job whose back end reports a failure (the prompt was dismissed).
class RefusedJob : public SlowJob {
public:
    enum Error { NoError, AccessDenied };
    [[nodiscard]] Error error() const { return AccessDenied; }
};

TEST_F(KeychainJobRunnerTest, DismissedPromptStopsFurtherPrompts) {
    QPointer<RefusedJob> job = new RefusedJob;
    EXPECT_FALSE(await(runner.run(job.data())));
    job->answer();
    QTest::qWait(20);
    EXPECT_TRUE(job.isNull());
    EXPECT_TRUE(runner.stalled());
    EXPECT_FALSE(runner.activity()->waiting());
}

TEST_F(KeychainJobRunnerTest, PromptDismissedInTimeAlsoStopsFurtherPrompts) {
    auto* job = new RefusedJob;
    QTimer::singleShot(100ms, job, &SlowJob::answer);  // after the prompt was suspected
    EXPECT_TRUE(await(runner.run(job)));
    EXPECT_TRUE(runner.stalled());
    delete job;
}

TEST_F(KeychainJobRunnerTest, QuickFailureIsNoDismissedPrompt) {
    auto* job = new RefusedJob;
    QTimer::singleShot(5ms, job, &SlowJob::answer);
    EXPECT_TRUE(await(runner.run(job)));
    EXPECT_FALSE(runner.stalled());
    delete job;
}

// The store can go while an abandoned job still waits on its prompt.
TEST(KeychainJobRunnerLifetime, JobOutlivingItsRunnerCleansUp) {
    QPointer<SlowJob> job = new SlowJob;
    {
        KeychainJobRunner shortLived{50ms, 20ms};
        EXPECT_FALSE(await(shortLived.run(job.data())));
    }
    ASSERT_FALSE(job.isNull());
    job->answer();
    QTest::qWait(20);
    EXPECT_TRUE(job.isNull());
}

}  // namespace
}  // namespace kestrova::testkit

#include "keychain_job_runner_test.moc"
