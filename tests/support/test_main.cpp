#include <gtest/gtest.h>

#include "app/guarded_application.h"
#include "app/kestrova_app.h"
#include "app/qml_modules.h"

// Every test binary runs on a real Qt event loop, offscreen unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    kestrova::GuardedApplication app(argc, argv);
    kestrova::KestrovaApp::applyPlatformLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
