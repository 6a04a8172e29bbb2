// The program's own start-up (bootstrap() as main() runs it), ending at the frame that shows the
// sign-in page. `--trace` also prints where the time went: the program's start-up marks, the QML
// files fetched for the sign-in page, the frames, and the font files mapped in.
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "app/qml_modules.h"
#include "core/logging/startup_trace.h"
#include "startup_probe_common.h"

namespace {

using Clock = std::chrono::steady_clock;

// Marks the probe itself makes, with names built at run time.
struct ProbeMarks {
    std::mutex mutex;
    std::vector<std::pair<std::string, Clock::time_point>> marks;
    void add(std::string what) {
        const auto now = Clock::now();
        const std::lock_guard lock(mutex);
        marks.emplace_back(std::move(what), now);
    }
};
ProbeMarks g_marks;

// Every QML file and qmldir the engine fetches after start-up: the sign-in page's compile.
class FetchTracer : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType type) override {
        if (type == QmlFile || type == QmldirFile || type == JavaScriptFile) {
            g_marks.add("fetched " + url.toString().toStdString());
        }
        return url;
    }
};

// Resident memory by mapped file (anonymous memory as one line): which fonts were opened, what
// they cost, and what else the peak is made of.
void printMappings() {
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps) return;
    char line[4096];
    std::string file;
    std::vector<std::pair<std::string, long>> files;
    while (std::fgets(line, sizeof line, smaps)) {
        long kib = 0;
        if (unsigned long from = 0, to = 0; std::sscanf(line, "%lx-%lx", &from, &to) == 2) {
            // A mapping's header: "start-end perms offset dev inode [path]".
            const char* path = std::strchr(line, '/');
            const char* bracket = std::strchr(line, '[');
            file = path ? std::string(path) : bracket ? std::string(bracket) : std::string("[anonymous]");
            if (!file.empty() && file.back() == '\n') file.pop_back();
            if (file.rfind("[stack:", 0) == 0 || file == "[heap]") file = "[anonymous]";
        } else if (std::sscanf(line, "Rss: %ld kB", &kib) == 1) {
            auto it = std::find_if(files.begin(), files.end(), [&](const auto& entry) { return entry.first == file; });
            if (it == files.end()) files.emplace_back(file, kib);
            else it->second += kib;
        }
    }
    std::fclose(smaps);
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    int shown = 0;
    for (const auto& [name, kib] : files) {
        const bool font = name.find("/fonts/") != std::string::npos || name.find("fontconfig") != std::string::npos;
        if (font || shown < 16) std::printf("trace rss_kib=%6ld %s%s\n", kib, font ? "font " : "", name.c_str());
        if (!font) ++shown;
    }
}

void printTrace(double processMsAtReport, Clock::time_point reportAt) {
    std::vector<std::pair<std::string, Clock::time_point>> all;
    for (const auto& mark : kestrova::startup_trace::marks()) all.emplace_back(mark.what, mark.at);
    {
        const std::lock_guard lock(g_marks.mutex);
        all.insert(all.end(), g_marks.marks.begin(), g_marks.marks.end());
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // A mark repeated in a row (qmldir look-ups) is printed once, at its first time, with its count.
    double previous = 0;
    for (std::size_t i = 0; i < all.size();) {
        std::size_t next = i + 1;
        while (next < all.size() && all[next].first == all[i].first) ++next;
        const double ms = processMsAtReport - std::chrono::duration<double, std::milli>(reportAt - all[i].second).count();
        std::printf("trace %8.1f ms  +%6.1f  %s", ms, ms - previous, all[i].first.c_str());
        if (next - i > 1) std::printf(" (x%zu)", next - i);
        std::printf("\n");
        previous = ms;
        i = next;
    }
    printMappings();
}

}  // namespace

int main(int argc, char** argv) {
    bool trace = false;
    for (int i = 1; i < argc; ++i) trace = trace || std::strcmp(argv[i], "--trace") == 0;
    if (trace) {
        kestrova::startup_trace::enable();
        kestrova::startup_trace::mark("main()");
    }
    // The service and the update feed on loopback, where nothing answers: the start-up's calls go
    // out and fail as they would offline, and no other address is ever asked.
    kestrova::AppConfig config = kestrova::AppConfig::fromEnvironment();
    config.apiBaseUrl = QStringLiteral("http://127.0.0.1:9/api");
    config.updateFeedUrl = QStringLiteral("https://127.0.0.1:9/updates/feed.json");

    FetchTracer tracer;
    kestrova::BootstrapOptions options;
    options.config = config;
    options.beforeLoop = [trace, &tracer](kestrova::StartedApp& started) {
        QQuickWindow* window = started.window.get();
        if (!window || !started.app) {
            std::fprintf(stderr, "start-up failed\n");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            return;
        }
        if (trace) {
            started.app->engine()->addUrlInterceptor(&tracer);
            QObject::connect(window, &QQuickWindow::sceneGraphInitialized, [] { g_marks.add("scene graph ready"); });
            QObject::connect(window, &QQuickWindow::afterAnimating, [] { g_marks.add("frame: polish"); });
            QObject::connect(window, &QQuickWindow::beforeSynchronizing, [] { g_marks.add("frame: sync"); });
            QObject::connect(window, &QQuickWindow::afterSynchronizing, [] { g_marks.add("frame: render"); });
            QObject::connect(window, &QQuickWindow::afterRendering, [] { g_marks.add("frame rendered"); });
            // The loaded page becomes the loader's child once it is created.
            if (auto* loader = started.app->rootItem()->findChild<QQuickItem*>(QStringLiteral("frameLoader"))) {
                QObject::connect(loader, &QQuickItem::childrenChanged, [] { g_marks.add("sign-in page created"); });
            }
        }
        auto* root = started.app->rootItem();
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [trace, window, root] {
            static bool firstReported = false;
            if (trace) g_marks.add("frame swapped");
            if (!firstReported) {
                firstReported = true;
                std::printf("first_frame_ms=%.1f peak_rss_kib=%ld\n", kestrova::bench::millisSinceProcessStart(),
                            kestrova::bench::peakRssKib());
            }
            auto* loader = root ? root->findChild<QObject*>(QStringLiteral("frameLoader")) : nullptr;
            static bool pageReported = false;
            if (pageReported) return;
            if (loader && loader->property("item").value<QObject*>()) {
                pageReported = true;
                const auto at = Clock::now();
                const double ms = kestrova::bench::millisSinceProcessStart();
                std::printf("page_frame_ms=%.1f page_peak_rss_kib=%ld\n", ms, kestrova::bench::peakRssKib());
                std::printf("page_gui_cpu_ms=%.1f\n", kestrova::bench::guiThreadCpuMs());
                if (trace) printTrace(ms, at);
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            } else {
                window->update();
            }
        });
    };
    return kestrova::bootstrap(argc, argv, options);
}
