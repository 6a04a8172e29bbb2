// A program that only claims the one-instance socket, for tests that need two real processes:
// `instance_probe <socket> [arguments…]`. The first prints "primary", shows an inactive window,
// and on a later start's hand-over brings it forward and prints what it was handed, then ends.
// A later start prints how its claim went and ends with 0 when it handed over.
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWindow>

#include <cstdio>

#include "core/desktop/instance_guard.h"
#include "core/desktop/window_service.h"
#include "core/storage/app_preferences.h"
#include "support/fakes.h"

using namespace kestrova;

namespace {
void say(const QByteArray& line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) return 2;
    InstanceGuard guard(args.at(1));
    const auto claim = guard.claim(args.mid(2));
    if (claim == InstanceGuard::Claim::handedOver) {
        say("handed-over");
        return 0;
    }
    if (claim != InstanceGuard::Claim::primary) {
        say("claim-failed");
        return 3;
    }
    auto prefs = std::make_shared<AppPreferences>(std::make_shared<testkit::MemoryKeyValueStore>());
    WindowService windows(prefs);
    QWindow window;
    QWindow elsewhere;  // the window the person works in meanwhile
    window.resize(200, 100);
    elsewhere.resize(200, 100);
    window.show();
    elsewhere.show();
    elsewhere.requestActivate();
    windows.initialize(&window);
    QObject::connect(&guard, &InstanceGuard::activated, &app, [&](const QStringList& handed) {
        windows.bringForward();
        QTimer::singleShot(2000, &app, [] { QCoreApplication::exit(4); });
        const auto report = [&window, handed] {
            say("activated " + QJsonDocument(QJsonArray::fromStringList(handed)).toJson(QJsonDocument::Compact) +
                (window.isActive() ? " raised" : " not-raised"));
        };
        if (window.isActive()) {
            report();
            QCoreApplication::exit(0);
            return;
        }
        QObject::connect(&window, &QWindow::activeChanged, &app, [&, report] {
            if (!window.isActive()) return;
            report();
            QCoreApplication::exit(0);
        });
    });
    say("primary");
    return app.exec();
}
