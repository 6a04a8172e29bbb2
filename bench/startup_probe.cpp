// The program's own start-up, ending at its first rendered frame.
#include <QtQml/qqmlextensionplugin.h>

#include "app/bootstrap.h"
#include "app/guarded_application.h"
#include "startup_probe_common.h"

Q_IMPORT_QML_PLUGIN(KestrovaPlugin)

int main(int argc, char** argv) {
    kestrova::GuardedApplication app(argc, argv);
    kestrova::KestrovaApp::applyPlatformLook();
    kestrova::StartedApp started;
    kestrova::startUp({}, started);
    kestrova::bench::reportFirstFrame(started.window.get());
    const int code = app.exec();
    started.app.reset();
    started.container.reset();
    started.window.reset();
    return code;
}
