import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.App

// Shown for a location that matches no route.
Rectangle {
    color: AppTheme.background
    ColumnLayout {
        anchors.centerIn: parent
        spacing: AppTheme.space.large
        Icon { name: "compass"; size: 48; color: AppTheme.mutedText; Layout.alignment: Qt.AlignHCenter }
        Heading {
            text: qsTr("页面不存在")
            color: AppTheme.titleLarge.color
            font.pixelSize: AppTheme.headlineMedium.size
            font.weight: AppTheme.headlineMedium.weight
            Layout.alignment: Qt.AlignHCenter
        }
        BodyText {
            text: AppContext.router.location
            color: AppTheme.bodyText
            font.pixelSize: AppTheme.textSize.medium
            Layout.alignment: Qt.AlignHCenter
        }
        HeroFilledButton {
            text: qsTr("返回工作台")
            Layout.preferredWidth: 220
            Layout.alignment: Qt.AlignHCenter
            onClicked: AppContext.router.go(Routes.dashboard)
        }
    }
}
