import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// The filled button of the full-screen gradient pages.
Button {
    id: control
    property bool busy: false
    implicitHeight: AppTheme.heroButtonHeight
    font.pixelSize: AppTheme.textSize.medium
    font.weight: AppTheme.weight.bold
    Accessible.name: text
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            spacing: AppTheme.space.small
            anchors.centerIn: parent
            BusyIndicator {
                visible: control.busy
                running: control.busy
                width: 18; height: 18
                palette.dark: AppTheme.white
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                font: control.font
                color: control.enabled ? AppTheme.white : AppTheme.glass(0.45)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: AppTheme.heroButtonRadius
        color: control.enabled ? (control.down ? Qt.darker(AppTheme.primary, 1.15)
                                               : control.hovered ? Qt.lighter(AppTheme.primary, 1.08) : AppTheme.primary)
                               : AppTheme.glass(0.12)
    }
}
