/*
 * Checks that work handed to offThread runs on a pool thread of the program, and that the awaiting
 * coroutine carries on with its result or its exception. Each test wraps the call in a small
 * coroutine and waits for it with await. Where the work records what it saw, it writes to locals
 * of the test, which are read only after await has returned.
 */
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/async/off_thread.h"
#include "core/async/worker_pool.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::testkit::await;

namespace {

TEST(OffThread, RunsElsewhereAndResumesHereWithTheResult) {
    QThread* const here = QThread::currentThread();
    const QByteArray body(64 * 1024, 'x');
    QThread* ranOn = nullptr;
    QThread* resumedOn = nullptr;
    // A coroutine lambda reaches its captures through the lambda object, so run must outlive the
    // await.
    const auto run = [&]() -> QCoro::Task<qsizetype> {
        auto measure = [body, &ranOn] {
            ranOn = QThread::currentThread();
            return body.size();
        };
        const qsizetype size = co_await offThread(std::move(measure));
        resumedOn = QThread::currentThread();
        co_return size;
    };
    EXPECT_EQ(await(run()), body.size());
    EXPECT_NE(ranOn, here);
    EXPECT_EQ(resumedOn, here);
}

// Qt's raster engine waits on its global pool in the middle of a frame: work of ours there would
// hold the frame up for as long as it runs.
TEST(OffThread, RunsOnTheProgramsPoolNotQts) {
    // Both flags start at the failing value, so work that never ran cannot pass.
    bool onQtsPool = true;
    bool onOurs = false;
    const auto run = [&]() -> QCoro::Task<int> {
        auto where = [&onQtsPool, &onOurs] {
            onQtsPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
            onOurs = workerPool().contains(QThread::currentThread());
            return 0;
        };
        co_return co_await offThread(std::move(where));
    };
    EXPECT_EQ(await(run()), 0);
    EXPECT_FALSE(onQtsPool);
    EXPECT_TRUE(onOurs);
}

TEST(OffThread, AFailureIsThrownToTheCaller) {
    const auto run = []() -> QCoro::Task<int> {
        auto fail = []() -> int { throw std::runtime_error("unreadable"); };
        co_return co_await offThread(std::move(fail));
    };
    EXPECT_THROW(await(run()), std::runtime_error);
}

}  // namespace
