import QtQuick
import Kestrova.Shared
import Kestrova.Update
import Kestrova.App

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
        // The themed window paints first; the page is built right after that first frame, in one
        // go (incubating it over several frames would cost a frame interval each).
        property bool windowShown: false
        property int shownFrame: -1
        property var shownState: null
        // A new frame replaces the old one at once; the sign-in screen gets its state like a page.
        function showFrame() {
            if (!windowShown) return
            const router = AppContext.router
            const launch = router.frame === AppRouter.LAUNCH
            if (router.frame === shownFrame && (!launch || router.pageState === shownState)) return
            shownFrame = router.frame
            shownState = launch ? router.pageState : null
            source = ""
            if (launch) setSource(router.pageUrl, { "pageState": router.pageState })
            else if (router.frame === AppRouter.SHELL) setSource("qrc:/Kestrova/App/AppShell.qml")
            else setSource("qrc:/Kestrova/App/NotFoundPage.qml")
        }
        function startShowing() {
            if (windowShown) return
            windowShown = true
            showFrame()
        }
        Connections {
            target: root.Window.window
            enabled: !frameLoader.windowShown
            function onFrameSwapped() { afterFirstFrame.start() }
        }
        Timer { id: afterFirstFrame; interval: 0; onTriggered: frameLoader.startShowing() }
        // Should no frame be drawn (a hidden window), the page comes all the same.
        Timer { interval: 250; running: true; onTriggered: frameLoader.startShowing() }
        Connections {
            target: AppContext.router
            function onLocationChanged() { frameLoader.showFrame() }
        }
    }

    // Over every screen: blocks the window while a required update is on offer. Built the first
    // time one is, then kept (it hides itself again): start-up neither compiles nor builds a gate
    // it rarely shows.
    Loader {
        id: gateLoader
        objectName: "updateGateLoader"
        anchors.fill: parent
        z: 1000
        function build() {
            if (!item && AppContext.update.blocking)
                setSource("qrc:/Kestrova/Update/UpdateGate.qml", { "controller": AppContext.update })
        }
        Connections {
            target: AppContext.update
            function onBlockingChanged() { gateLoader.build() }
        }
        Component.onCompleted: build()
    }
}
