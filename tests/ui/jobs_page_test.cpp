// The job list clicked through offscreen: "继续生成" sends nothing, "确认取消" cancels.
#include "core/providers/service_providers.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

class JobsScreen : public ProgramTest {
protected:
    // Thirty seconds keep the job running while the question is opened, declined and opened again;
    // a short job could finish before it is cancelled.
    void configure(local::Options& options) override { options.jobDuration = std::chrono::seconds(30); }
};

TEST_F(JobsScreen, CancelAsksFirst) {
    LogCapture log;
    signInThroughScreen();
    auto repo = started.container->read(studioRepositoryProvider);
    const StudioProject product = createProduct();
    CopyGenerationInput copy;
    copy.productId = product.id;
    copy.platform = QStringLiteral("douyin");
    copy.idempotencyKey = QStringLiteral("copy-screen");
    // Started but not awaited: the job has to be still running while the page is clicked.
    auto running = repo->generateCopy(copy);

    click("nav:/jobs");
    waitForPage();
    auto* jobs = qobject_cast<JobsPageState*>(router().pageState());
    ASSERT_TRUE(jobs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs->jobCount() == 1; }, 10000));
    // The button's name carries the job's id, which is known only once the list has loaded.
    const std::string cancel = "cancelJob:" + jobs->jobs().first().id.toStdString();
    click(cancel.c_str());
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(started.window->contentItem(), QStringLiteral("取消后将停止后续生成，已取消的任务不扣服务额度。")); }, 3000));
    click("confirmCancel");  // "继续生成"
    // Leaves time for a cancellation sent by mistake to show up in the list before the job is
    // checked.
    QTest::qWait(300);
    EXPECT_TRUE(jobs->jobs().first().isRunning()) << "nothing was cancelled";
    click(cancel.c_str());
    click("confirmAccept");  // "确认取消"
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs->jobs().first().status == QStringLiteral("CANCELLED"); }, 5000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
    // The call is still open and is awaited here so that it ends before the program is torn down.
    // Whether it returns or throws after the cancellation does not matter to this test.
    try {
        (void)await(std::move(running));
    } catch (...) {
    }
}

}  // namespace
}  // namespace kestrova::testkit
