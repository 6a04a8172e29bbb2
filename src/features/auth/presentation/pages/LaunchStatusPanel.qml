import QtQuick
import QtQuick.Controls.Basic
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
    ProgressBar {
        objectName: "loadingProgress"
        indeterminate: true
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.space.small
        background: Rectangle { implicitHeight: 6; radius: height / 2; color: AppTheme.surface }
        contentItem: LoadingRunner {}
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
