// The poller's promises to a page: one refresh at a time, silence once the page is gone, no late
// answers from a state the page has left, and failures that neither escape nor stop the polling.
#include <QCoreApplication>
#include <QTest>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/async/poller.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// Holds every refresh until the test lets the answers through.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

QCoro::Task<int> answerWhenOpened(Gate* gate, int answer) {
    co_await qCoro(gate, &Gate::opened);
    co_return answer;
}

class PollerTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete owner;
        release();
    }
    // A poller whose n-th fetch answers n once the gate opens; applied answers are recorded.
    Poller* makePoller(std::chrono::milliseconds period = 20ms) {
        return Poller::create(
            owner, period, [this] { return answerWhenOpened(&gate, ++fetches); },
            [this](int answer) { applied.push_back(answer); });
    }
    void release() {
        Q_EMIT gate.opened();
        QCoreApplication::processEvents();
    }

    Gate gate;
    QObject* owner = new QObject;
    int fetches = 0;
    std::vector<int> applied;
};

TEST_F(PollerTest, TicksWhileARefreshRunsAreSkippedNotQueued) {
    Poller* poller = makePoller();
    poller->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetches == 1; }, 2000));
    poller->refreshNow();
    QTest::qWait(200);  // about ten periods
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(poller->isRefreshing());

    release();
    EXPECT_EQ(applied, std::vector<int>{1});
    // Polling goes on with one new refresh, not a burst of the skipped ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetches == 2; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(fetches, 2);
}

TEST_F(PollerTest, FallsSilentWhenItsOwnerIsDestroyed) {
    Poller* poller = makePoller();
    poller->start();
    poller->refreshNow();
    ASSERT_EQ(fetches, 1);

    delete owner;
    owner = nullptr;
    release();
    QTest::qWait(150);
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(applied.empty());
}

TEST_F(PollerTest, StopEndsTheTicksButDeliversTheAnswerInFlight) {
    Poller* poller = makePoller();
    poller->refreshNow();
    poller->start();
    poller->stop();
    release();
    QTest::qWait(150);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(applied, std::vector<int>{1});
    EXPECT_FALSE(poller->isActive());
}

TEST_F(PollerTest, AnAnswerArrivingAfterInvalidateIsDropped) {
    Poller* poller = makePoller(10s);
    poller->refreshNow();
    poller->invalidate();
    release();
    EXPECT_TRUE(applied.empty());

    poller->refreshNow();
    release();
    EXPECT_EQ(applied, std::vector<int>{2});
}

TEST_F(PollerTest, RestartDropsTheOldAnswerAndRefreshesOnceItEnds) {
    Poller* poller = makePoller(10s);
    poller->refreshNow();
    poller->restart();
    // Still one request at a time: the new state's refresh waits for the old one to end.
    EXPECT_EQ(fetches, 1);

    release();
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(fetches, 2);
    release();
    EXPECT_EQ(applied, std::vector<int>{2});
    EXPECT_TRUE(poller->isActive());
}

// Where a refresh can fail: starting the request, the request itself, showing its answer.
enum class FailurePoint { fetchCall, fetchTask, apply };

struct FailureCase {
    const char* name;
    FailurePoint point;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Answers after a real wait, so a failure comes back through the event loop.
QCoro::Task<int> answerOrThrow(int answer, bool fail) {
    co_await QCoro::sleepFor(1ms);
    if (fail) throw std::runtime_error("fetch broke");
    co_return answer;
}

class FailingRefresh : public PollerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingRefresh, IsLoggedAndTheNextTickStillRuns) {
    const FailurePoint point = GetParam().point;
    testkit::LogCapture log;
    Poller* poller = Poller::create(
        owner, 20ms,
        [this, point] {
            const bool fail = ++fetches == 1;
            if (fail && point == FailurePoint::fetchCall) throw std::runtime_error("fetch broke");
            return answerOrThrow(fetches, fail && point == FailurePoint::fetchTask);
        },
        [this, point](int answer) {
            if (answer == 1 && point == FailurePoint::apply) throw std::runtime_error("apply broke");
            applied.push_back(answer);
        });
    // An exception reaching the event loop would end the test binary.
    poller->refreshNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poller->isRefreshing(); }, 2000));
    EXPECT_TRUE(applied.empty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("error "))) << log.lines().first().toStdString();
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("broke"))) << log.lines().first().toStdString();

    poller->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !applied.empty(); }, 2000));
    EXPECT_EQ(applied, std::vector<int>{2});
    // A tick's fetch still waiting on its timer at exit would be reported as leaked.
    poller->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poller->isRefreshing(); }, 2000));
}

INSTANTIATE_TEST_SUITE_P(Points, FailingRefresh,
                         ::testing::Values(FailureCase{"fetch_call_throws", FailurePoint::fetchCall},
                                           FailureCase{"fetch_task_throws", FailurePoint::fetchTask},
                                           FailureCase{"apply_throws", FailurePoint::apply}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrova

#include "poller_test.moc"
