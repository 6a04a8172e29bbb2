import QtQuick
import Kestrova.Shared

// A small label on a fully rounded pill.
Rectangle {
    id: badge
    property string label
    property color foreground: AppTheme.white
    property color background: AppTheme.glass(0.1)
    implicitWidth: text.implicitWidth + 24
    implicitHeight: text.implicitHeight + 16
    radius: height / 2
    color: badge.background
    Accessible.role: Accessible.StaticText
    Accessible.name: badge.label

    Text {
        id: text
        anchors.centerIn: parent
        text: badge.label
        color: badge.foreground
        font.pixelSize: AppTheme.labelMedium.size
        font.weight: AppTheme.weight.semibold
        font.letterSpacing: AppTheme.labelMedium.letterSpacing
    }
}
