import QtQuick
import Kestrova.Shared

// A small fact on a pill (a platform, a count, a state); read as plain text by screen readers.
Rectangle {
    id: tag
    property alias text: label.text
    property color foreground: AppTheme.labelText
    property color fill: AppTheme.glass(0.06)
    property color outline: "transparent"
    implicitWidth: label.implicitWidth + 2 * AppTheme.space.small
    implicitHeight: label.implicitHeight + AppTheme.space.tiny + AppTheme.space.hairline
    radius: height / 2
    color: tag.fill
    border.color: tag.outline
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text
    Text {
        id: label
        anchors.centerIn: parent
        color: tag.foreground
        font.pixelSize: AppTheme.textSize.tiny
    }
}
