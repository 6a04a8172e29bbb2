// The workbench following a running job: the whole program offscreen against the in-process
// stand-in, the workbench open on a product whose job makes 20 pictures, the poll period short.
// For every poll tick it prints the requests made, the picture bytes fetched, the list rows the
// views were told about (inserted, removed, changed, reset), the GUI thread's CPU time, and the
// tick's goal with "met" or "MISSED": while the job runs at most 2 ms of GUI CPU (the scene graph
// drawing on its own thread, as on a desktop); after the first tick that shows the finished job,
// no picture bytes, and with validators every poll answered 304. Last, every picture counted by how
// often any of its addresses (full or thumbnail) was fetched: once each is the goal.
//
// While the job runs the page also moves without any poll: its spinners turn and the waited
// seconds count up. That costs the GUI thread the same per second whatever the poll period, so
// a tick's figure with it included grows with the period (at the program's 3 s it would be mostly
// the spinners'). The bench stops the poll for a while during the job to measure that animation
// on its own, and a tick's own cost is its window's GUI CPU less the animation's for the window's
// length. Both are printed; the goal is on the tick's own.
//
// The bench waits for each poll in one event loop that the stand-in's answer ends, so the GUI
// thread's CPU is the program's own, not a wait that wakes every few milliseconds.
//
//   workbench_poll_bench [ticks-after-the-job=10] [poll-ms=250]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/qml_modules.h"
#include "app/bootstrap.h"
#include "app/guarded_application.h"
#include "app/router/app_router.h"
#include "core/async/poller.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "features/product_images/presentation/product_images_pages.h"
#include "data/repository/studio_repository.h"
#include "kestrova/local_service.h"
#include "bench_support.h"
#include "support/fakes.h"


using namespace kestrova;
using bench::spin;
using bench::statusKiB;
using bench::threadCpuMs;
using bench::wait;

namespace {

// Counted on the stand-in's worker threads.
struct Traffic {
    std::atomic<int> requests{0};
    std::atomic<long long> pictureBytes{0};
    std::atomic<int> polls{0};
    std::string pollPath;
    std::mutex lock;
    std::map<std::string, int> fetchesPerPicture;  // by file name without "_thumb"
    int notModified = 0;
};

constexpr double kGoalCpuMs = 2.0;

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    // On a desktop the scene graph draws on its own thread; offscreen it would draw on the GUI
    // thread and the figure would be the software rasteriser's, not the poll's.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "threaded");
    // The allocator as the program sets it up.
    tuneAllocator();
    GuardedApplication app(argc, argv);
    const int quietTicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int pollMs = argc > 2 ? std::max(50, std::atoi(argv[2])) : 250;

    auto traffic = std::make_shared<Traffic>();
    // Ended from the stand-in's threads when a poll was answered; outlives the service.
    QEventLoop answered;
    local::Options options;
    options.smsCode = "135790";
    // Long enough for a dozen ticks besides the pause that measures the animation alone.
    options.jobDuration = std::chrono::milliseconds(pollMs * 22);
    options.onAnswered = [traffic, &answered](const std::string& method, const std::string& path, int status,
                                              std::size_t bytes) {
        traffic->requests++;
        if (path.rfind("/files/", 0) == 0) traffic->pictureBytes += static_cast<long long>(bytes);
        std::lock_guard guard(traffic->lock);
        if (method == "GET" && path == traffic->pollPath) {
            if (status == 304) traffic->notModified++;
            traffic->polls++;
            QMetaObject::invokeMethod(&answered, &QEventLoop::quit, Qt::QueuedConnection);
        }
        if (path.rfind("/files/", 0) == 0) {
            std::string picture = path.substr(7);
            if (const auto thumb = picture.find("_thumb"); thumb != std::string::npos) picture.erase(thumb, 6);
            traffic->fetchesPerPicture[picture]++;
        }
    };
    local::LocalService service(options);
    service.start();

    QTemporaryDir scratch;
    StartedApp started;
    bench::startProgram(service.baseUrl(), scratch.filePath(QStringLiteral("cache")), started);
    auto& container = *started.container;
    auto account = container.read(accountControllerProvider);
    bench::signIn(*account, QStringLiteral("13800001234"), QStringLiteral("135790"));

    // A product whose job makes 20 pictures, started before the page opens.
    auto repo = container.read(studioRepositoryProvider);
    ProjectInput product;
    product.name = QStringLiteral("桂花糕");
    product.category = QStringLiteral("食品饮料 / 烘焙糕点");
    const StudioProject made = wait(repo->createProject(product));
    QImage picture(320, 400, QImage::Format_RGB32);
    picture.fill(QColor(0xf5, 0x9e, 0x0b));
    const QString original = scratch.filePath(QStringLiteral("原图.png"));
    picture.save(original, "PNG");
    ImageProjectInput workspace;
    workspace.productId = made.id;
    workspace.aspectRatio = QStringLiteral("3:4");
    workspace.generationMode = QStringLiteral("AI_FUSION");
    workspace.outputCount = 20;
    (void)wait(repo->createImageProject(workspace));
    (void)wait(repo->uploadOriginal(original, made.id));
    ImageGenerationInput job;
    job.productId = made.id;
    job.aspectRatio = QStringLiteral("3:4");
    job.generationMode = QStringLiteral("AI_FUSION");
    job.outputCount = 20;
    job.outputCounts = {{QStringLiteral("MAIN_VISUAL"), 10}, {QStringLiteral("LIFESTYLE_SCENE"), 10}};
    job.idempotencyKey = QStringLiteral("image-bench");
    auto running = repo->generateImages(job);
    {
        std::lock_guard guard(traffic->lock);
        traffic->pollPath = "/api/product-images/products/" + made.id.toStdString();
    }

    // The same page with a short poll period.
    registerPage(
        QStringLiteral("/product-images"),
        QStringLiteral("qrc:/Kestrova/ProductImages/ProductImagesPage.qml"),
        [pollMs](ProviderContainer& c, const RouteLocation& location) -> PageState* {
            auto deps = workbenchDependencies(c, location);
            deps.pollPeriod = std::chrono::milliseconds(pollMs);
            return new ProductImagesPageState(std::move(deps));
        });
    auto router = container.read(appRouterProvider);
    router->go(QStringLiteral("/product-images"), {{QStringLiteral("productId"), made.id}});
    ProductImagesPageState* page = nullptr;
    while (!(page = qobject_cast<ProductImagesPageState*>(router->pageState())) || page->loading()) spin(10);
    spin(pollMs);

    bench::RowCounter rows;
    const auto watchAll = [&] {
        rows.watch(page->generation()->pendingCards());
        rows.watch(page->generation()->resultGroups());
        rows.watch(page->originals()->referenceTiles());
        auto* groups = page->generation()->resultGroups();
        for (int i = 0; i < groups->rowCount(); ++i) {
            rows.watch(qobject_cast<QAbstractItemModel*>(groups->at(i).value(QStringLiteral("cards")).value<QObject*>()));
        }
    };
    watchAll();

    // The animation alone: the poll paused for a second of the running job.
    Poller* poller = nullptr;
    for (QObject* child : page->children()) {
        if (auto* found = dynamic_cast<Poller*>(child)) poller = found;
    }
    if (!poller || !page->generation()->buttonBusy()) {
        std::fprintf(stderr, "the page has no poll, or the job is not running when the page opens\n");
        return 1;
    }
    poller->stop();
    spin(pollMs);  // an answer in flight is shown first
    const int animationMs = std::max(1000, pollMs * 4);
    QElapsedTimer window;
    window.start();
    double cpu = threadCpuMs();
    spin(animationMs);
    const double animationPerMs = (threadCpuMs() - cpu) / (double(window.nsecsElapsed()) / 1e6);
    if (!page->generation()->buttonBusy()) {
        std::fprintf(stderr, "the job ended while the animation was measured: a longer job is needed\n");
        return 1;
    }
    poller->start();

    std::printf("poll every %d ms; a job of 20 pictures, then %d ticks with nothing changing\n", pollMs, quietTicks);
    std::printf("while the job runs and nothing polls, the page's animation costs %.2f ms of GUI CPU a second\n",
                animationPerMs * 1000);
    std::printf("%5s  %-22s %9s %13s %12s %11s %9s   %-16s %s\n", "tick", "job", "requests", "image bytes",
                "rows told", "GUI CPU ms", "own ms", "goal", "");
    int notModifiedSeen = 0;
    int quietSeen = 0;
    int tick = 0;
    double worstQuietCpu = 0;
    double worstRunningCpu = 0;
    std::vector<double> runningCpu;      // the tick's own
    std::vector<double> runningWithAnimation;
    int quietPolls = 0;
    int quietNotModified = 0;
    long long quietBytes = 0;
    int quietRows = 0;
    traffic->requests = 0;
    traffic->pictureBytes = 0;
    {
        // Pictures shown before the job (the original) are not the job's.
        std::lock_guard guard(traffic->lock);
        traffic->fetchesPerPicture.clear();
    }
    (void)rows.take();
    window.restart();
    cpu = threadCpuMs();
    while (quietSeen < quietTicks && tick < 400) {
        const int pollsBefore = traffic->polls.load();
        // A quit posted by an earlier answer may end the loop early: then it is entered again.
        while (traffic->polls.load() == pollsBefore) answered.exec();
        // Let the answer be applied and the frame drawn before reading the counters.
        spin(pollMs / 2);
        // The tick that first shows the finished job fetches its 20 pictures: on a busy machine
        // some arrive later than that, and they are still this tick's, not the next one's.
        if (quietSeen == 0 && !page->generation()->buttonBusy()) {
            for (long long before = -1; before != traffic->pictureBytes.load();) {
                before = traffic->pictureBytes.load();
                spin(100);
            }
        }
        watchAll();
        ++tick;
        const double now = threadCpuMs();
        const double used = now - cpu;
        cpu = now;
        const double windowMs = double(window.nsecsElapsed()) / 1e6;
        window.restart();
        const int requests = traffic->requests.exchange(0);
        const long long bytes = traffic->pictureBytes.exchange(0);
        const int told = rows.take();
        const auto active = page->generation()->buttonBusy();
        const QString label = page->generation()->buttonLabel();
        const bool finished = !active && page->generation()->resultCount() == 20;
        const char* goal = "";
        const char* met = "";
        // Spinners turn only while the job runs.
        const double own = active ? used - animationPerMs * windowMs : used;
        if (active) {
            goal = "GUI CPU <= 2 ms";
            met = verdict(own <= kGoalCpuMs);
            worstRunningCpu = std::max(worstRunningCpu, own);
            runningCpu.push_back(own);
            runningWithAnimation.push_back(used);
        } else if (finished && quietSeen > 0) {
            goal = "0 picture bytes";
            met = verdict(bytes == 0);
        } else {
            // The tick that first shows the finished job fetches its pictures: no goal of its own.
            goal = "(job ends)";
        }
        int notModifiedNow = 0;
        {
            std::lock_guard guard(traffic->lock);
            notModifiedNow = traffic->notModified;
        }
        if (finished && quietSeen > 0) {
            quietPolls += traffic->polls.load() - pollsBefore;
            quietNotModified += notModifiedNow - notModifiedSeen;
        }
        notModifiedSeen = notModifiedNow;
        std::printf("%5d  %-22s %9d %13lld %12d %11.2f %9.2f   %-16s %s\n", tick,
                    active ? label.toUtf8().constData() : "done", requests, bytes, told, used, own, goal, met);
        if (finished) {
            if (quietSeen > 0) {
                worstQuietCpu = std::max(worstQuietCpu, used);
                quietBytes += bytes;
                quietRows += told;
            }
            ++quietSeen;
        }
    }
    (void)wait(std::move(running));
    std::printf("\nafter the job (first quiet tick excluded): image bytes %lld, rows told %d, worst GUI CPU %.2f ms\n",
                quietBytes, quietRows, worstQuietCpu);
    int pictures = 0;
    int refetched = 0;
    int notModified = 0;
    {
        std::lock_guard guard(traffic->lock);
        for (const auto& [name, count] : traffic->fetchesPerPicture) {
            ++pictures;
            if (count > 1) ++refetched;
        }
        notModified = traffic->notModified;
    }
    std::printf("polls answered 304 (not modified): %d\n\n", notModified);
    std::sort(runningCpu.begin(), runningCpu.end());
    std::sort(runningWithAnimation.begin(), runningWithAnimation.end());
    const auto median = [](const std::vector<double>& v) { return v.empty() ? 0 : v[v.size() / 2]; };
    const double medianRunningCpu = median(runningCpu);
    const auto line = [](const char* what, double value, const char* goal, const char* met) {
        std::printf("%-62s %10.2f   %-8s %s\n", what, value, goal, met);
    };
    const auto count = [](const char* what, long long value, const char* goal, const char* met) {
        std::printf("%-62s %10lld   %-8s %s\n", what, value, goal, met);
    };
    std::printf("%-62s %10s   %-8s\n", "", "value", "goal");
    line("worst GUI CPU per tick while the job runs, its own (ms)", worstRunningCpu, "<= 2",
         verdict(worstRunningCpu <= kGoalCpuMs));
    line("median GUI CPU per tick while the job runs, its own (ms)", medianRunningCpu, "<= 2",
         verdict(medianRunningCpu <= kGoalCpuMs));
    char period[64];
    std::snprintf(period, sizeof period, "median GUI CPU per %d ms while the job runs, all (ms)", pollMs);
    line(period, median(runningWithAnimation), "", "");
    line("GUI CPU per second of the running page's animation (ms)", animationPerMs * 1000, "", "");
    line("worst GUI CPU per tick after the job (ms)", worstQuietCpu, "<= 2", verdict(worstQuietCpu <= kGoalCpuMs));
    count("picture bytes on later ticks", quietBytes, "0", verdict(quietBytes == 0));
    count("pictures fetched (each counted once)", pictures, "20", verdict(pictures == 20));
    count("pictures fetched more than once", refetched, "0", verdict(refetched == 0));
    char allQuiet[16];
    std::snprintf(allQuiet, sizeof allQuiet, "%d", quietPolls);
    count("polls after the job answered 304", quietNotModified, allQuiet, verdict(quietNotModified == quietPolls));
    router.reset();
    page = nullptr;
    started.app.reset();
    started.container.reset();
    started.window.reset();
    QCoreApplication::processEvents();
    service.stop();
    return 0;
}
