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

// Resident memory of every mapped font file: which fonts were opened, and what they cost.
void printFontMappings() {
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps) return;
    char line[4096];
    std::string file;
    std::vector<std::pair<std::string, long>> fonts;
    while (std::fgets(line, sizeof line, smaps)) {
        long kib = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kib) == 1) {
            if (!file.empty()) {
                bool found = false;
                for (auto& [name, total] : fonts) {
                    if (name == file) {
                        total += kib;
                        found = true;
                    }
                }
                if (!found) fonts.emplace_back(file, kib);
            }
        } else if (unsigned long from = 0, to = 0; std::sscanf(line, "%lx-%lx", &from, &to) == 2) {
            // A mapping's header: "start-end perms offset dev inode path".
            const char* path = std::strchr(line, '/');
            file.clear();
            if (path) {
                std::string name(path);
                if (!name.empty() && name.back() == '\n') name.pop_back();
                for (const char* ext : {".ttf", ".ttc", ".otf", ".otc", ".pcf", ".cache-"}) {
                    if (name.find(ext) != std::string::npos) file = name;
                }
            }
        }
    }
    std::fclose(smaps);
    for (const auto& [name, kib] : fonts) std::printf("trace font_rss_kib=%ld %s\n", kib, name.c_str());
}

void printTrace(double processMsAtReport, Clock::time_point reportAt) {
    std::vector<std::pair<std::string, Clock::time_point>> all;
    for (const auto& mark : kestrova::startup_trace::marks()) all.emplace_back(mark.what, mark.at);
    {
        const std::lock_guard lock(g_marks.mutex);
        all.insert(all.end(), g_marks.marks.begin(), g_marks.marks.end());
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Marks made many times (requests) are printed the first time, with their count.
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& [what, at] : all) {
        bool seen = false;
        for (auto& [name, count] : counts) {
            if (name == what) {
                ++count;
                seen = true;
            }
        }
        if (!seen) counts.emplace_back(what, 1);
    }
    double previous = 0;
    for (const auto& [what, at] : all) {
        int* count = nullptr;
        for (auto& [name, n] : counts) {
            if (name == what) count = &n;
        }
        if (!count || *count == 0) continue;
        const double ms = processMsAtReport - std::chrono::duration<double, std::milli>(reportAt - at).count();
        if (*count > 1) std::printf("trace %8.1f ms  +%6.1f  %s (x%d)\n", ms, ms - previous, what.c_str(), *count);
        else std::printf("trace %8.1f ms  +%6.1f  %s\n", ms, ms - previous, what.c_str());
        *count = 0;
        previous = ms;
    }
    printFontMappings();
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
            if (loader && loader->property("item").value<QObject*>()) {
                const auto at = Clock::now();
                const double ms = kestrova::bench::millisSinceProcessStart();
                std::printf("page_frame_ms=%.1f page_peak_rss_kib=%ld\n", ms, kestrova::bench::peakRssKib());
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
