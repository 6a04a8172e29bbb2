// The yardstick: a minimal Qt Quick Controls window, built and started the same way.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include "startup_probe_common.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The style has to be chosen before any QML that uses Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        ApplicationWindow {
            width: 1480; height: 940; visible: true; color: "#070A12"; title: "Minimal"
            Button { anchors.centerIn: parent; text: "OK" }
        })");
    // value(0) gives null when the QML failed to load and there is no root object; the probe then
    // exits with 1 instead of waiting for a frame.
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 1;
    kestrova::bench::reportFirstFrame(window);
    return app.exec();
}
