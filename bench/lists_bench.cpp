// Long lists: the jobs page with many jobs and the material library with many materials, the whole
// program offscreen against the in-process stand-in. Prints the time from opening a page to its
// first frame with the list, the rows the views were told about and the GUI-thread CPU of a silent
// refresh that changes nothing, and the resident memory while the material grid is scrolled from
// top to bottom.
//
//   lists_bench [jobs=1000] [materials=2000]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "app/qml_modules.h"
#include "app/bootstrap.h"
#include "app/guarded_application.h"
#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "features/materials/presentation/materials_page_state.h"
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

// Searches the visual tree depth first, the item itself before its children, and returns the first
// match or null. The start item must not be null.
QQuickItem* find(QQuickItem* from, const QString& name) {
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* hit = find(child, name)) return hit;
    }
    return nullptr;
}

// Opens a route and waits for the frame that shows its loaded list; milliseconds.
double openAndTime(StartedApp& started, AppRouter& router, const QString& path, const std::function<bool()>& ready) {
    // The time covers the navigation, the loading of the data and the frame that follows. The
    // polling adds up to about 2 ms to the load and 1 ms to the frame.
    QElapsedTimer timer;
    timer.start();
    router.go(path);
    while (!ready()) spin(2);
    bool swapped = false;
    // Connected only once the list is ready, so a frame drawn while the page was still loading
    // cannot end the wait. The update request makes sure a frame comes even if nothing is left to
    // repaint.
    auto connection = QObject::connect(started.window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    started.window->requestUpdate();
    while (!swapped) spin(1);
    // The lambda holds a reference to the local flag, so it must be disconnected before this
    // function returns.
    QObject::disconnect(connection);
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // Both variables are set before the application and any window exist, as Qt reads them at
    // start-up. Values already set by the caller are kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    GuardedApplication app(argc, argv);
    const int jobCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int materialCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;

    local::Options options;
    // Must be the same code that signIn is given below.
    options.smsCode = "135790";
    options.jobDuration = std::chrono::milliseconds(40);
    // Grows with the number of jobs to seed: 1000 jobs give a grant of 5100.
    options.signupGrant = jobCount * 5 + 100;
    local::LocalService service(options);
    service.start();

    QTemporaryDir scratch;
    StartedApp started;
    // Needs the service running, because its base URL goes into the program's configuration.
    bench::startProgram(service.baseUrl(), scratch.filePath(QStringLiteral("cache")), started);
    started.window->resize(1480, 940);
    auto& container = *started.container;
    auto account = container.read(accountControllerProvider);
    // Returns only once there is a studio session, so the seeding calls below run signed in.
    bench::signIn(*account, QStringLiteral("13800001234"), QStringLiteral("135790"));

    // Seed: one product, its copy jobs, and the materials.
    auto repo = container.read(studioRepositoryProvider);
    ProjectInput product;
    product.name = QStringLiteral("桂花糕");
    product.category = QStringLiteral("食品饮料 / 烘焙糕点");
    const StudioProject made = wait(repo->createProject(product));
    std::fprintf(stderr, "seeding %d jobs and %d materials…\n", jobCount, materialCount);
    for (int i = 0; i < jobCount; ++i) {
        CopyGenerationInput copy;
        copy.productId = made.id;
        copy.platform = QStringLiteral("douyin");
        // Each job gets its own key, so that no request passes for a repeat of an earlier one.
        copy.idempotencyKey = QStringLiteral("copy-bench-%1").arg(i);
        (void)wait(repo->generateCopy(copy));
    }
    QImage picture(256, 256, QImage::Format_RGB32);
    for (int i = 0; i < materialCount; ++i) {
        // Steps the hue by 37 degrees, wrapping from 333 to 10. As 37 and 360 share no factor, a
        // hue comes back only after 360 pictures.
        picture.fill(QColor::fromHsv(i * 37 % 360, 160, 220));
        const QString path = scratch.filePath(QStringLiteral("素材%1.png").arg(i));
        picture.save(path, "PNG");
        (void)wait(repo->uploadMaterial(path, QStringLiteral("original"), std::nullopt));
    }

    // The jobs page, with a short refresh period so ticks can be counted.
    registerPage(routes::jobs, QStringLiteral("qrc:/Kestrova/Jobs/JobsPage.qml"),
                            [](ProviderContainer& c, const RouteLocation&) -> PageState* {
                                return new JobsPageState(c.read(studioRepositoryProvider), std::chrono::milliseconds(500));
                            });
    auto router = container.read(appRouterProvider);
    JobsPageState* jobs = nullptr;
    // Ready means that the router shows this page's state, loading has ended and every seeded job
    // is counted. Until the page is in place the cast gives null, which keeps the wait going. The
    // lambda also leaves the pointer in `jobs` for the steps below.
    const double jobsFirst = openAndTime(started, *router, QStringLiteral("/jobs"), [&] {
        jobs = qobject_cast<JobsPageState*>(router->pageState());
        return jobs && !jobs->loading() && jobs->jobCount() == jobCount;
    });
    bench::RowCounter jobRows;
    // Watched only after the list has loaded, so the rows of the first fill are not counted.
    jobRows.watch(jobs->jobList());
    // 600 ms is longer than the 500 ms refresh period set above. The rows told so far are then
    // thrown away, and counting starts from zero.
    spin(600);  // let the first refresh pass
    (void)jobRows.take();
    double worstCpu = 0;
    for (int tick = 0; tick < 6; ++tick) {
        // This is CPU time of the GUI thread, not wall time, so idle waiting for the service's
        // answer costs next to nothing.
        const double before = threadCpuMs();
        wait(jobs->load(true));
        // Stays inside the measured span, so that work the refresh leaves queued for the views is
        // charged to it.
        spin(20);
        worstCpu = std::max(worstCpu, threadCpuMs() - before);
    }
    QQuickItem* jobList = find(started.window->contentItem(), QStringLiteral("jobListView"));
    // -1 tells a list that was not found from one that is empty.
    const int jobDelegates = jobList ? int(jobList->property("count").toInt()) : -1;
    int liveJobCards = 0;
    if (jobList) {
        QQuickItem* content = jobList->property("contentItem").value<QQuickItem*>();
        // Counts the card items that exist at this moment. A list view creates delegates only
        // around its visible part, so this can be far below the model's count. Other children of
        // the content item are left out by the name prefix.
        for (QQuickItem* child : content->childItems()) liveJobCards += child->objectName().startsWith(QLatin1String("jobCard:"));
    }
    std::printf("jobs page, %d jobs: first frame with the list %.0f ms; silent refresh with nothing changed: "
                "%d rows told in 6 refreshes, worst GUI CPU %.2f ms; %d of %d cards exist\n",
                jobCount, jobsFirst, jobRows.take(), worstCpu, liveJobCards, jobDelegates);

    // The material library: first frame, then the grid scrolled end to end.
    MaterialsPageState* materials = nullptr;
    const long rssBefore = statusKiB("VmRSS");
    const double materialsFirst = openAndTime(started, *router, QStringLiteral("/materials"), [&] {
        materials = qobject_cast<MaterialsPageState*>(router->pageState());
        return materials && !materials->loading() && materials->materialCount() == materialCount;
    });
    // Gives the pictures in view time to load before the reading at the top.
    spin(500);
    QQuickItem* grid = find(started.window->contentItem(), QStringLiteral("materialGrid"));
    long peak = statusKiB("VmRSS");
    const long atTop = peak;
    long samples[4] = {0, 0, 0, 0};
    if (grid) {
        const double height = grid->property("height").toDouble();
        double contentHeight = grid->property("contentHeight").toDouble();
        int step = 0;
        // Moves by 80 % of the visible height, so neighbouring positions overlap: a 900 pixel grid
        // goes to 0, 720, 1440. The loop ends when the view would reach the end of the content.
        for (double y = 0; y + height < contentHeight; y += height * 0.8, ++step) {
            grid->setProperty("contentY", y);
            spin(60);  // pictures arrive from the local service
            // Read again after each step, because the view can revise its content height while it
            // scrolls.
            contentHeight = grid->property("contentHeight").toDouble();
            const long rss = statusKiB("VmRSS");
            peak = std::max(peak, rss);
            // Steps 0 to 9 write to the first slot, 10 to 19 to the second, 20 to 29 to the third
            // and all later ones to the last. Each slot keeps its latest reading, and one that was
            // never reached stays 0.
            samples[std::min(3, step / 10)] = rss;
        }
    }
    std::printf("material library, %d materials: first frame with the grid %.0f ms; resident memory before "
                "opening %ld MiB, at the top %ld MiB, peak while scrolling to the end %ld MiB (samples %ld/%ld/%ld/%ld MiB)\n",
                materialCount, materialsFirst, rssBefore / 1024, atTop / 1024, peak / 1024, samples[0] / 1024,
                samples[1] / 1024, samples[2] / 1024, samples[3] / 1024);

    // The router handle held here goes before the container, and the window goes last. Pending
    // events then get a pass while the service is still running.
    router.reset();
    started.app.reset();
    started.container.reset();
    started.window.reset();
    QCoreApplication::processEvents();
    service.stop();
    return 0;
}
