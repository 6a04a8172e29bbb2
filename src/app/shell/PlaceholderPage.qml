import QtQuick
import Kestrova.Shared
import Kestrova.App

// A workspace page that is not built yet: its title inside the shell.
Item {
    id: page
    property var pageState
    implicitHeight: card.height

    Rectangle {
        id: card
        width: parent.width
        height: 160
        radius: AppTheme.cardRadius
        color: AppTheme.surface
        border.color: AppTheme.border
        BodyText {
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space.page
            anchors.verticalCenter: parent.verticalCenter
            text: AppContext.router.pageTitle
            color: AppTheme.titleLarge.color
            font.pixelSize: AppTheme.headlineMedium.size
            font.weight: AppTheme.headlineMedium.weight
        }
    }
}
