import QtQuick
import Kestrova

// The window's content: the routed frame (sign-in screen, workspace shell or not-found page).
Rectangle {
    id: root
    objectName: "kestrovaRoot"
    anchors.fill: parent
    color: AppTheme.background

    Loader {
        id: frameLoader
        objectName: "frameLoader"
        anchors.fill: parent
        // The themed window paints at once; the page arrives without holding up the first frame.
        asynchronous: true
        source: {
            switch (AppContext.router.frameName) {
            case "launch": return "qrc:/Kestrova/features/auth/presentation/pages/LaunchPage.qml"
            case "shell": return "qrc:/Kestrova/shared/widgets/AppShell.qml"
            default: return "qrc:/Kestrova/shared/widgets/NotFoundPage.qml"
            }
        }
    }
}
