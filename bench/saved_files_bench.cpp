// The record of saved files with many records in a database on disk. First the page state alone:
// the time to the first rows, every further page read as a list would scroll, a search, and the
// resident memory along the way. Then the whole program offscreen: the page opened at 1360 × 900
// and its list scrolled from top to bottom with real thumbnails, with the time of each step to its
// frame and the resident memory.
//
//   saved_files_bench [records=10000] [pictures=200]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/qml_modules.h"
#include "app/bootstrap.h"
#include "app/guarded_application.h"
#include "app/router/app_router.h"
#include "core/providers/service_providers.h"
#include "core/storage/app_preferences.h"
#include "core/storage/local_database.h"
#include "features/auth/application/auth_controller.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "features/export/presentation/saved_files_page_state.h"
#include "kestrova/local_service.h"
#include "bench_support.h"
#include "support/fakes.h"

using namespace kestrova;
using bench::spin;
using bench::statusKiB;
using bench::wait;

namespace {

const QStringList kKinds{QStringLiteral("主图"), QStringLiteral("白底图"), QStringLiteral("场景图"), QStringLiteral("详情图"),
                         QStringLiteral("海报")};
// Five kinds against four platforms, so a pair of the two repeats only after 20 records. One
// platform in four is empty, which puts records without a platform into the data.
const QStringList kPlatforms{QStringLiteral("taobao"), QStringLiteral("jd"), QStringLiteral("pinduoduo"), QString()};

// Starts from nanoseconds, so times below a millisecond keep their fraction.
double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Searches depth first through the visual tree. Null means the item does not exist yet, which
// measureView relies on while it polls for the list.
QQuickItem* find(QQuickItem* from, const QString& name) {
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* hit = find(child, name)) return hit;
    }
    return nullptr;
}

// `count` records over `pictures` real files, one a minute back from now.
void seed(SavedFilesRepository& repository, int count, const QStringList& pictures) {
    // Read once, so the records are exactly a minute apart. Record 0 is the newest, and 10000
    // records reach back almost seven days.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        SavedFileRecord r;
        r.savedAt = now.addSecs(-60 * i);
        // Product ids repeat after 300 records while the names do not: records 0 and 300 share an
        // id but carry different names.
        r.productId = QStringLiteral("product-%1").arg(i % 300);
        r.productName = QStringLiteral("商品%1 冷萃咖啡礼盒").arg(i);
        r.kind = kKinds.at(i % kKinds.size());
        r.platform = kPlatforms.at(i % kPlatforms.size());
        r.templateName = QStringLiteral("清新早餐");
        r.presetId = QStringLiteral("taobao-main");
        r.presetName = QStringLiteral("淘宝/天猫 主图");
        r.presetSummary = QStringLiteral("800 × 800 · JPEG · ≤ 3 MB");
        // Records share files: with 200 pictures, record 200 points at the first one again. The
        // list must not be empty, as its size is the divisor.
        r.path = pictures.at(i % pictures.size());
        // A made-up size that differs from record to record; it is not the size of the file at the
        // path.
        r.bytes = 180 * 1024 + i;
        r.pixelSize = QSize(800, 800);
        // The record number as 64 hex digits padded with zeros, so 255 ends in ff. It is unique
        // per record but no real digest of the file.
        r.sha256 = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
        r.assetId = QStringLiteral("asset-%1").arg(i);
        // Four records in a row share a job: 0 to 3 belong to job-0, 4 to 7 to job-1.
        r.jobId = QStringLiteral("job-%1").arg(i / 4);
        (void)wait(repository.add(r));
    }
}

// The page state alone, over the database at `path`.
void measureState(const std::shared_ptr<SavedFilesRepository>& repository, int count) {
    auto presets = std::make_shared<ExportPresets>(
        std::make_shared<AppPreferences>(std::make_shared<testkit::MemoryKeyValueStore>()));
    spin(50);
    const long atStart = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    // Nothing after the constructor asks for the first rows, so the timer starts before it and its
    // cost is part of the first figure.
    auto page = std::make_unique<SavedFilesPageState>(repository, presets, std::make_shared<testkit::FakeFileDialogs>(),
                                                      std::make_shared<testkit::FakeUrlOpener>(),
                                                      std::make_shared<SystemClock>(), std::chrono::milliseconds(0));
    while (page->loading()) spin(1);
    const double firstRows = msSince(timer);
    const long afterFirst = statusKiB("VmRSS");

    std::vector<double> pages;
    std::vector<long> rss;
    // Each page is waited for before the next is asked for, so one entry is the time of one page.
    while (page->hasMore()) {
        QElapsedTimer one;
        one.start();
        page->loadMore();
        while (page->loadingMore()) spin(1);
        pages.push_back(msSince(one));
        // One memory sample every 20 pages; a steady climb along this series would mean that rows
        // passed earlier are still held.
        if (pages.size() % 20 == 0) rss.push_back(statusKiB("VmRSS"));
    }
    const long atEnd = statusKiB("VmRSS");
    // Taken before the search below replaces the rows. It can be lower than the record count when
    // the state lets go of rows.
    const int held = page->loadedCount();
    // With a count of one page there may be nothing further to load, and the guards print 0
    // instead of reading an empty vector.
    const double slowestPage = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
    std::sort(pages.begin(), pages.end());
    const double medianPage = pages.empty() ? 0 : pages[pages.size() / 2];

    // A search over everything, typed at the end of the list: the rows held go, the matches come.
    const QString text = QStringLiteral("商品42");
    timer.restart();
    page->setSearchText(text);
    // The wait that follows looks at the applied query and not at the typed text, so the time runs
    // until the state reports the search as applied.
    page->applyNow();
    while (page->appliedQuery().productText != text) spin(1);
    const double search = msSince(timer);
    // With 10000 records, the seeded names that contain this text are number 42, 420 to 429 and
    // 4200 to 4299, which makes 111.
    const int found = page->totalCount();

    std::printf("page state, %d records: first %d rows %.1f ms (goal <= 100 ms); %zu further pages, median %.1f ms, "
                "slowest %.1f ms; search \"%s\" (%d found) %.1f ms (goal <= 50 ms)\n",
                count, SavedFilesPageState::kPageSize, firstRows, pages.size(), medianPage, slowestPage,
                qPrintable(text), found, search);
    std::printf("resident memory: at start %.1f MiB, after the first rows %.1f MiB, after paging through all %d rows "
                "%.1f MiB (%d held); every 20 pages",
                atStart / 1024.0, afterFirst / 1024.0, count, atEnd / 1024.0, held);
    for (const long sample : rss) std::printf(" %.1f", sample / 1024.0);
    std::printf(" MiB (goal: flat while scrolling)\n");
}

// The whole program: the page opened and its list scrolled end to end.
void measureView(const std::string& apiBaseUrl, const QString& databasePath, const QString& cacheRoot, int count) {
    // Set before the program starts, so that its cache goes into the scratch folder and not into
    // the user's own.
    qputenv("XDG_CACHE_HOME", cacheRoot.toUtf8());
    AppConfig config = AppConfig::fromEnvironmentName(QStringLiteral("production"));
    config.apiBaseUrl = QString::fromStdString(apiBaseUrl);
    StartedApp started;
    // Called directly because the path of the seeded database has to be handed over;
    // bench::startProgram has no parameter for it.
    startUp({std::make_shared<testkit::MemoryKeyValueStore>(), std::make_shared<testkit::MemorySecureStore>(), config,
             databasePath},
            started);
    started.window->resize(1360, 900);
    auto account = started.container->read(accountControllerProvider);
    bench::signIn(*account, QStringLiteral("13800001234"), QStringLiteral("135790"));
    auto router = started.container->read(appRouterProvider);
    // Lets the work that follows signing in settle before the first memory reading.
    spin(300);

    const long before = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    router->go(QString(routes::savedFiles));
    SavedFilesPageState* page = nullptr;
    QQuickItem* list = nullptr;
    // Page state and list are looked up again on each round, since the navigation may not have put
    // them in place yet. Having the state loaded is not enough: the list must also report rows.
    while (!page || page->loading() || !list || list->property("count").toInt() == 0) {
        spin(1);
        page = qobject_cast<SavedFilesPageState*>(router->pageState());
        list = find(started.window->contentItem(), QStringLiteral("savedFilesList"));
    }
    // The flag and its connection serve the first frame and every scroll step below.
    bool swapped = false;
    auto connection = QObject::connect(started.window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    started.window->requestUpdate();
    while (!swapped) spin(1);
    const double firstFrame = msSince(timer);
    spin(300);  // thumbnails in view decode
    const long atTop = statusKiB("VmRSS");

    // Scrolled as a wheel would, a screen at a time; each step waits for its frame.
    QElapsedTimer frameTimer;
    std::vector<double> frames;
    long peak = atTop;
    std::vector<long> samples;
    int steps = 0;
    // Read once, which holds because the window is not resized after this point.
    const double height = list->height();
    for (;;) {
        const double contentHeight = list->property("contentHeight").toDouble();
        // A list view may move its origin when rows above are added or dropped, so the position is
        // taken as contentY minus originY.
        const double originY = list->property("originY").toDouble();
        const double y = list->property("contentY").toDouble();
        // Being at the bottom ends the run only if no further page exists or is on its way. With
        // height 800 and content 8000 from origin 0, that is contentY 7200; the one pixel of slack
        // absorbs rounding.
        if (y - originY + height >= contentHeight - 1 && !page->hasMore() && !page->loadingMore()) break;
        // Still true from the frame before, so it must be cleared before the list moves or the
        // wait would end at once.
        swapped = false;
        frameTimer.start();
        // Goes down one screen but not past the end: from 6800, with the figures above, it stops
        // at 7200 and not 7600. While a further page is loading, the list can stay at the bottom
        // for several steps, and these are counted too.
        list->setProperty("contentY", std::min(y + height, originY + contentHeight - height));
        started.window->requestUpdate();
        while (!swapped) spin(1);
        frames.push_back(msSince(frameTimer));
        if (++steps % 100 == 0) {
            // The step's time is already stored, so this pause does not enter the frame figures.
            spin(30);
            const long rss = statusKiB("VmRSS");
            samples.push_back(rss);
            peak = std::max(peak, rss);
        }
    }
    // The lambda refers to a local flag, so it must not outlive this function.
    QObject::disconnect(connection);
    spin(200);
    const long atEnd = statusKiB("VmRSS");
    std::sort(frames.begin(), frames.end());
    // Expects the frames sorted. The rank is rounded down: with 100 frames, 0.95 gives 94.05 and
    // so index 94, and 1.0 gives index 99, the longest.
    const auto percentile = [&frames](double p) { return frames.empty() ? 0.0 : frames[size_t(p * double(frames.size() - 1))]; };
    std::printf("whole program at 1360 x 900, %d records: first frame with the list %.0f ms; scrolled a screen at a time "
                "to row %d in %d steps, %d rows held at the end; step to its frame: median %.1f ms, 95th percentile "
                "%.1f ms, longest %.1f ms\n",
                count, firstFrame, page->firstOffset() + page->loadedCount(), steps, page->loadedCount(),
                percentile(0.5), percentile(0.95), percentile(1.0));
    std::printf("resident memory: before opening %.1f MiB, at the top %.1f MiB, at the end %.1f MiB, peak %.1f MiB; "
                "every 100 screens",
                before / 1024.0, atTop / 1024.0, atEnd / 1024.0, peak / 1024.0);
    for (const long sample : samples) std::printf(" %.1f", sample / 1024.0);
    std::printf(" MiB\n");

    // The handles held here are dropped before the container they were read from, and the window
    // goes last. Everything is gone before main stops the service.
    router.reset();
    account.reset();
    started.app.reset();
    started.container.reset();
    started.window.reset();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    GuardedApplication app(argc, argv);
    // At least one full page of records, also when the argument is not a number and atoi gives 0.
    const int count = argc > 1 ? std::max(SavedFilesPageState::kPageSize, std::atoi(argv[1])) : 10000;
    const int pictureCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

    // Holds the pictures, the database and the cache, and deletes them when main returns, so it
    // has to outlive both measurements.
    QTemporaryDir scratch;
    QStringList pictures;
    QImage picture(320, 320, QImage::Format_RGB32);
    for (int i = 0; i < pictureCount; ++i) {
        picture.fill(QColor::fromHsv(i * 37 % 360, 150, 220));
        pictures << scratch.filePath(QStringLiteral("保存%1.png").arg(i));
        picture.save(pictures.last(), "PNG");
    }
    const QString databasePath = scratch.filePath(QStringLiteral("kestrova.sqlite"));
    {
        // The block drops the handles to database and repository at its end, before the whole
        // program opens the same file.
        auto database = std::make_shared<LocalDatabase>(databasePath);
        // Waited for here, so the database is open before the first record is added.
        wait(database->open());
        auto repository = std::make_shared<SavedFilesRepository>(database);
        std::fprintf(stderr, "seeding %d records over %d pictures…\n", count, pictureCount);
        seed(*repository, count, pictures);
        measureState(repository, count);
    }

    local::Options options;
    // The same code that measureView hands to signIn.
    options.smsCode = "135790";
    local::LocalService service(options);
    service.start();
    measureView(service.baseUrl(), databasePath, scratch.filePath(QStringLiteral("cache")), count);
    service.stop();
    return 0;
}
