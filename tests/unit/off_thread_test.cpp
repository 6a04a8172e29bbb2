#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/async/off_thread.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::testkit::await;

namespace {

TEST(OffThread, RunsElsewhereAndResumesHereWithTheResult) {
    QThread* const here = QThread::currentThread();
    const QByteArray body(64 * 1024, 'x');
    QThread* ranOn = nullptr;
    QThread* resumedOn = nullptr;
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

TEST(OffThread, AFailureIsThrownToTheCaller) {
    const auto run = []() -> QCoro::Task<int> {
        auto fail = []() -> int { throw std::runtime_error("unreadable"); };
        co_return co_await offThread(std::move(fail));
    };
    EXPECT_THROW(await(run()), std::runtime_error);
}

}  // namespace
