import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Auth

// The sign-in screen when the service cannot be reached: the reason and a way to try again.
ColumnLayout {
    id: panel
    required property LaunchPageState pageState
    spacing: AppTheme.space.cozy
    Item { Layout.fillHeight: true }
    Icon { name: "cloud-off"; size: 44; color: AppTheme.dangerText }
    Heading { text: qsTr("服务连接失败"); color: AppTheme.white; font.pixelSize: AppTheme.textSize.display; font.weight: AppTheme.weight.heavy }
    BodyText {
        objectName: "serviceErrorText"
        text: panel.pageState.serviceErrorText
        color: AppTheme.bodyText
        font.pixelSize: AppTheme.textSize.medium
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    HeroFilledButton {
        objectName: "reconnectButton"
        text: qsTr("重新连接")
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.space.medium
        onClicked: panel.pageState.retryConnection()
    }
    Item { Layout.fillHeight: true }
}
