import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Auth

// The sign-in screen while it connects: what it waits for and a running bar.
ColumnLayout {
    id: panel
    required property LaunchPageState pageState
    spacing: AppTheme.space.cozy
    Item { Layout.fillHeight: true }
    Heading {
        text: panel.pageState.statusText
        color: AppTheme.white
        font.pixelSize: AppTheme.textSize.display
        font.weight: AppTheme.weight.heavy
    }
    BodyText { text: qsTr("正在同步账户和服务额度，请稍候。"); color: AppTheme.bodyText; font.pixelSize: AppTheme.textSize.medium }
    // Drawn without Qt Quick Controls: their types take start-up about ten milliseconds to
    // register, and this is the first thing the program shows.
    Rectangle {
        objectName: "loadingProgress"
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.space.small
        implicitHeight: 6
        radius: height / 2
        color: AppTheme.surface
        Accessible.role: Accessible.ProgressBar
        Accessible.name: panel.pageState.statusText
        LoadingRunner { anchors.fill: parent }
    }
    Item { Layout.fillHeight: true }

    // The bar of the indeterminate progress: a short pill running across, again and again.
    component LoadingRunner: Item {
        id: track
        implicitHeight: 6
        clip: true
        Rectangle {
            id: runner
            width: track.width * 0.35; height: track.height; radius: height / 2
            color: AppTheme.secondary
            NumberAnimation on x {
                from: -runner.width; to: track.width
                duration: 1200; loops: Animation.Infinite; running: true
            }
        }
    }
}
