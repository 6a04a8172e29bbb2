import QtQuick
import Kestrova

// The one place short messages appear: bottom of the window, 4 seconds, a new one replaces the
// shown one. Screen readers hear each message as an alert.
Rectangle {
    id: host
    property string message
    function show(text) {
        message = text
        visible = true
        timer.restart()
    }
    visible: false
    z: 1000
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: parent ? parent.height - height - 32 : 0
    width: Math.min(label.implicitWidth + 40, parent ? parent.width - 64 : 600)
    height: Math.max(44, label.implicitHeight + 20)
    radius: 22
    color: AppTheme.snackBar
    border.color: AppTheme.border
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message
    Text {
        id: label
        objectName: "snackBarText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, host.width - 40)
        text: host.message
        color: AppTheme.titleText
        font.pixelSize: 14
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Timer { id: timer; interval: AppTheme.snackBarDuration; onTriggered: host.visible = false }
}
