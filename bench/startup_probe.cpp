// The program's own start-up, ending at its first rendered frame.

#include "app/qml_modules.h"
#include "app/bootstrap.h"
#include "app/guarded_application.h"
#include "startup_probe_common.h"


int main(int argc, char** argv) {
    kestrova::GuardedApplication app(argc, argv);
    kestrova::KestrovaApp::applyPlatformLook();
    kestrova::StartedApp started;
    kestrova::startUp({}, started);
    // First the themed window, then the frame that shows the sign-in page.
    QObject::connect(started.window.get(), &QQuickWindow::frameSwapped, started.window.get(), [&started] {
        static bool firstReported = false;
        if (!firstReported) {
            firstReported = true;
            std::printf("first_frame_ms=%.1f peak_rss_kib=%ld\n", kestrova::bench::millisSinceProcessStart(),
                        kestrova::bench::peakRssKib());
        }
        auto* loader = started.app->rootItem()->findChild<QObject*>(QStringLiteral("frameLoader"));
        if (loader && loader->property("item").value<QObject*>()) {
            std::printf("page_frame_ms=%.1f page_peak_rss_kib=%ld\n", kestrova::bench::millisSinceProcessStart(),
                        kestrova::bench::peakRssKib());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        } else {
            started.window->update();
        }
    });
    const int code = app.exec();
    started.app.reset();
    started.container.reset();
    started.window.reset();
    return code;
}
