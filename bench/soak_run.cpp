// The whole program, offscreen, against the in-process stand-in for a set time: it cycles through
// the workbench following a running job, the jobs page, the materials page and billing, with the
// stand-in's faults switched on and off now and then. Every sample period it records resident
// memory, threads, open descriptors and the live QML objects, and at the end prints the slope of
// each after the warm-up and whether the run stayed within its goal (RSS growth under 5 MiB after
// the first five minutes; threads and descriptors flat). Not part of the test command.
//
//   soak_run [--minutes 30] [--poll-ms 300] [--sample-seconds 60] [--warmup-minutes 5] [--trim] [--gc]
//
// --trim hands the allocator's free pages back to the system before each sample, which tells
// memory still in use apart from memory the allocator merely keeps; --gc runs the QML engine's
// garbage collector first, which tells memory still referenced apart from garbage not yet collected.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <httplib.h>
#include <qcoro/qcorotask.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/qml_modules.h"
#include "app/bootstrap.h"
#include "app/guarded_application.h"
#include "app/router/app_router.h"
#include "core/json/json.h"
#include "core/logging/app_logger.h"
#include "core/providers/service_providers.h"
#include "data/repository/studio_repository.h"
#include "features/auth/application/auth_controller.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "features/product_images/presentation/product_images_pages.h"
#include "kestrova/local_service.h"
#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "bench_support.h"
#include "support/fakes.h"

using namespace kestrova;
using bench::spin;
using bench::statusKiB;
using bench::wait;

namespace {

struct Sample {
    double minutes;
    long rssKiB;
    long threads;
    long fds;
    long qmlObjects;
};

long openDescriptors() { return long(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

// The items of the visual tree and the objects they own (timers, models, handlers).
long liveQmlObjects(QQuickItem* item) {
    if (!item) return 0;
    long count = 1;
    for (QObject* child : item->children()) {
        if (!qobject_cast<QQuickItem*>(child)) ++count;
    }
    for (QQuickItem* child : item->childItems()) count += liveQmlObjects(child);
    return count;
}

// Least-squares slope per minute of `value` over the samples from `from` on.
double slope(const std::vector<Sample>& samples, double from, long Sample::*value) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        if (s.minutes < from) continue;
        n += 1;
        sx += s.minutes;
        sy += double(s.*value);
        sxx += s.minutes * s.minutes;
        sxy += s.minutes * double(s.*value);
    }
    const double d = n * sxx - sx * sx;
    return n >= 2 && d != 0 ? (n * sxy - sx * sy) / d : 0;
}

long spread(const std::vector<Sample>& samples, double from, long Sample::*value) {
    long low = LONG_MAX, high = LONG_MIN;
    for (const Sample& s : samples) {
        if (s.minutes < from) continue;
        low = std::min(low, s.*value);
        high = std::max(high, s.*value);
    }
    return high >= low ? high - low : 0;
}

// Resident KiB per kind of mapping, from /proc/self/smaps: "[heap]", "[anon]" for unnamed memory,
// "[stack]", or a file's name; says where memory that grows lives.
std::map<std::string, long> residentByMapping() {
    std::map<std::string, long> resident;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return resident;
    std::string current = "[anon]";
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty()) continue;
        if (fields[0].contains('-') && fields.size() >= 5) {
            const std::string name = fields.size() >= 6 ? fields[5].toStdString() : std::string("[anon]");
            current = name.rfind("[stack", 0) == 0 ? std::string("[stack]") : name;
        } else if (fields[0] == "Rss:" && fields.size() >= 2) {
            resident[current] += fields[1].toLong();
        }
    }
    return resident;
}

double argument(int argc, char** argv, const char* name, double fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::atof(argv[i + 1]);
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    tuneAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    GuardedApplication app(argc, argv);
    const double minutes = std::max(1.0, argument(argc, argv, "--minutes", 30));
    const int pollMs = std::max(50, int(argument(argc, argv, "--poll-ms", 300)));
    const double sampleSeconds = std::max(5.0, argument(argc, argv, "--sample-seconds", 60));
    // Short runs warm up for a sixth of their time, long ones for five minutes.
    const double warmup = argument(argc, argv, "--warmup-minutes", std::min(5.0, minutes / 6));
    const auto flag = [argc, argv](const char* name) {
        return std::find_if(argv + 1, argv + argc, [name](const char* a) { return std::strcmp(a, name) == 0; }) != argv + argc;
    };
    const bool trim = flag("--trim");
    const bool collect = flag("--gc");

    local::Options options;
    options.smsCode = "135790";
    options.jobDuration = std::chrono::milliseconds(pollMs * 12);
    // Coins for hours of paid jobs.
    options.signupGrant = 100'000'000;
    local::LocalService service(options);
    service.start();
    httplib::Client admin("127.0.0.1", service.port());
    const auto setFault = [&](const std::string& pattern, const std::string& spec) {
        (void)admin.Post("/admin/faults", Json{{"pattern", pattern}, {"spec", spec}}.dump(), "application/json");
    };

    QTemporaryDir scratch;
    StartedApp started;
    bench::startProgram(service.baseUrl(), scratch.filePath(QStringLiteral("cache")), started);
    auto& container = *started.container;
    auto account = container.read(accountControllerProvider);
    bench::signIn(*account, QStringLiteral("13800001234"), QStringLiteral("135790"));

    auto repo = container.read(studioRepositoryProvider);
    QImage picture(320, 400, QImage::Format_RGB32);
    picture.fill(QColor(0xf5, 0x9e, 0x0b));
    const QString original = scratch.filePath(QStringLiteral("原图.png"));
    picture.save(original, "PNG");
    // A product with its image workspace and one photo. Results cannot be deleted, so the workbench
    // moves to a fresh product now and then: what it shows stays the same size, as a seller's would.
    int productsMade = 0;
    const auto makeProduct = [&] {
        ProjectInput product;
        product.name = QStringLiteral("桂花糕 %1").arg(++productsMade);
        product.category = QStringLiteral("食品饮料 / 烘焙糕点");
        const StudioProject made = wait(repo->createProject(product));
        ImageProjectInput workspace;
        workspace.productId = made.id;
        workspace.aspectRatio = QStringLiteral("3:4");
        workspace.generationMode = QStringLiteral("AI_FUSION");
        workspace.outputCount = 4;
        (void)wait(repo->createImageProject(workspace));
        (void)wait(repo->uploadOriginal(original, made.id));
        return made.id;
    };
    QString productId = makeProduct();

    // The pages with short poll periods.
    registerPage(routes::productImages, QStringLiteral("qrc:/Kestrova/ProductImages/ProductImagesPage.qml"),
                 [pollMs](ProviderContainer& c, const RouteLocation& location) -> PageState* {
                     auto deps = workbenchDependencies(c, location);
                     deps.pollPeriod = std::chrono::milliseconds(pollMs);
                     return new ProductImagesPageState(std::move(deps));
                 });
    registerPage(routes::jobs, QStringLiteral("qrc:/Kestrova/Jobs/JobsPage.qml"),
                 [pollMs](ProviderContainer& c, const RouteLocation&) -> PageState* {
                     return new JobsPageState(c.read(studioRepositoryProvider), std::chrono::milliseconds(pollMs * 3));
                 });
    auto router = container.read(appRouterProvider);

    // One job running at a time, started again as soon as the last one ends (failed ones too).
    int jobsStarted = 0;
    int jobsFailed = 0;
    bool jobRunning = false;
    const auto startJob = [&]() -> QCoro::Task<> {
        jobRunning = true;
        ImageGenerationInput job;
        job.productId = productId;
        job.aspectRatio = QStringLiteral("3:4");
        job.generationMode = QStringLiteral("AI_FUSION");
        job.outputCount = 4;
        job.outputCounts = {{QStringLiteral("MAIN_VISUAL"), 4}};
        job.idempotencyKey = QStringLiteral("image-soak-%1").arg(++jobsStarted);
        try {
            (void)co_await repo->generateImages(job);
        } catch (...) {
            ++jobsFailed;
        }
        jobRunning = false;
    };
    std::vector<QCoro::Task<>> jobs;

    // The log's errors are counted, not printed: the table stays readable.
    std::atomic<int> loggedErrors{0};
    AppLogger::instance().setSink([&loggedErrors](AppLogger::Level level, const QString&) {
        if (level == AppLogger::Level::error) ++loggedErrors;
    });

    std::vector<Sample> samples;
    const auto started_at = std::chrono::steady_clock::now();
    const auto elapsedMinutes = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_at).count() / 60.0;
    };
    std::map<std::string, long> mappingsAfterWarmup;
    const auto sample = [&] {
        if (collect) {
            const QList<QQuickItem*> roots = started.window->contentItem()->childItems();
            if (QQmlEngine* engine = roots.isEmpty() ? nullptr : qmlEngine(roots.first())) engine->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (trim) malloc_trim(0);
        samples.push_back({elapsedMinutes(), statusKiB("VmRSS"), statusKiB("Threads"), openDescriptors(),
                           liveQmlObjects(started.window->contentItem())});
        if (mappingsAfterWarmup.empty() && samples.back().minutes >= warmup) mappingsAfterWarmup = residentByMapping();
        const Sample& s = samples.back();
        std::printf("%7.2f min  RSS %7.1f MiB  threads %3ld  fds %4ld  QML objects %6ld  jobs %d (%d failed)  log errors %d\n",
                    s.minutes, double(s.rssKiB) / 1024, s.threads, s.fds, s.qmlObjects, jobsStarted, jobsFailed,
                    loggedErrors.load());
        std::fflush(stdout);
    };
    std::printf("soak: %.0f min, poll %d ms, a sample every %.0f s, warm-up %.1f min%s%s\n", minutes, pollMs, sampleSeconds,
                warmup, trim ? ", free pages handed back before each sample" : "", collect ? ", garbage collected before each sample" : "");
    sample();
    double nextSample = sampleSeconds / 60.0;

    const QStringList stops{routes::productImages, routes::jobs, routes::materials, routes::billing};
    int cycle = 0;
    while (elapsedMinutes() < minutes) {
        if (cycle > 0 && cycle % 12 == 0 && !jobRunning) {
            (void)admin.Delete("/admin/faults");
            productId = makeProduct();
        }
        // Faults on for one cycle in three, each time another kind.
        switch (cycle % 6) {
            case 1: setFault("api/*", "status:503;times:4"); break;
            case 3: setFault("api/*", "delay:1500;times:3"); break;
            case 5: setFault("api/*", "drop;times:2"); break;
            default: (void)admin.Delete("/admin/faults"); break;
        }
        for (const QString& stop : stops) {
            // A job is started from the workbench, at most one at a time.
            if (stop == routes::productImages && !jobRunning) {
                jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [](const auto& t) { return t.isReady(); }), jobs.end());
                jobs.push_back(startJob());
            }
            router->go(stop == routes::productImages ? stop + QStringLiteral("?productId=") + productId : stop);
            spin(pollMs * 8);
            // Always on the same page, so samples compare like with like.
            if (stop == stops.back() && elapsedMinutes() >= nextSample) {
                sample();
                nextSample += sampleSeconds / 60.0;
            }
        }
        ++cycle;
    }
    (void)admin.Delete("/admin/faults");
    sample();

    const double rssSlope = slope(samples, warmup, &Sample::rssKiB);
    long rssGrowth = 0;
    for (const Sample& s : samples) {
        if (s.minutes >= warmup) {
            rssGrowth = samples.back().rssKiB - s.rssKiB;
            break;
        }
    }
    const long threadSpread = spread(samples, warmup, &Sample::threads);
    const long fdSpread = spread(samples, warmup, &Sample::fds);
    std::printf("\nafter the warm-up (%.1f min), per minute: RSS %+.1f KiB, threads %+.3f, fds %+.3f, QML objects %+.1f\n",
                warmup, rssSlope, slope(samples, warmup, &Sample::threads), slope(samples, warmup, &Sample::fds),
                slope(samples, warmup, &Sample::qmlObjects));
    std::printf("RSS growth after the warm-up %.2f MiB (goal < 5); threads moved by %ld, fds by %ld (goal: flat)\n",
                double(rssGrowth) / 1024, threadSpread, fdSpread);
    // Flat: no drift over the run (connections come and go, so single samples may differ a little).
    const double threadSlope = slope(samples, warmup, &Sample::threads);
    const double fdSlope = slope(samples, warmup, &Sample::fds);
    const bool withinGoal = rssGrowth < 5 * 1024 && std::abs(threadSlope) < 0.1 && std::abs(fdSlope) < 0.1;
    std::printf("%s\n", withinGoal ? "within the goal" : "OUTSIDE THE GOAL");
    // Where the resident memory grew after the warm-up, largest first.
    std::vector<std::pair<long, std::string>> grown;
    for (const auto& [name, kib] : residentByMapping()) {
        const auto before = mappingsAfterWarmup.find(name);
        grown.emplace_back(kib - (before == mappingsAfterWarmup.end() ? 0 : before->second), name);
    }
    std::sort(grown.rbegin(), grown.rend());
    std::printf("resident growth after the warm-up by mapping:\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(6, grown.size()); ++i) {
        std::printf("  %+8.1f MiB  %s\n", double(grown[i].first) / 1024, grown[i].second.c_str());
    }

    AppLogger::instance().setSink({});
    router->go(routes::dashboard);
    for (int i = 0; i < 200 && jobRunning; ++i) spin(50);
    router.reset();
    started.app.reset();
    started.container.reset();
    started.window.reset();
    QCoreApplication::processEvents();
    service.stop();
    return withinGoal ? 0 : 1;
}
