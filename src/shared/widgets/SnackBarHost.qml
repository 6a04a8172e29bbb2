import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// The one place short messages appear: bottom of the window, 4 seconds, a new one replaces the
// shown one. Screen readers hear each message as an alert.
Rectangle {
    id: host
    property string message
    property string folder
    signal openFolder(string folder)
    function show(text) {
        showWithFolder(text, "")
    }
    // A message about files just saved, with a button that opens their folder.
    function showWithFolder(text, path) {
        message = text
        folder = path
        visible = true
        timer.restart()
    }
    visible: false
    z: 1000
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: parent ? parent.height - height - 32 : 0
    width: Math.min(label.implicitWidth + 40 + (folderButton.visible ? folderButton.implicitWidth + 12 : 0),
                    parent ? parent.width - 64 : 600)
    height: Math.max(44, label.implicitHeight + 20)
    radius: AppTheme.corner.section
    color: AppTheme.snackBar
    border.color: AppTheme.border
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message
    Text {
        id: label
        objectName: "snackBarText"
        anchors.verticalCenter: parent.verticalCenter
        x: 20
        width: Math.min(implicitWidth, host.width - 40 - (folderButton.visible ? folderButton.implicitWidth + 12 : 0))
        text: host.message
        color: AppTheme.titleText
        font.pixelSize: AppTheme.textSize.medium
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    AbstractButton {
        id: folderButton
        objectName: "snackBarFolder"
        visible: host.folder.length > 0
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: AppTheme.space.cozy
        text: qsTr("打开文件夹")
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        Accessible.description: host.folder
        implicitWidth: implicitContentWidth + 20
        implicitHeight: 30
        contentItem: Text { text: folderButton.text; color: AppTheme.secondary; font.pixelSize: AppTheme.textSize.body; font.weight: AppTheme.weight.semibold; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        background: Rectangle { radius: height / 2; color: folderButton.hovered || folderButton.activeFocus ? AppTheme.tint(AppTheme.secondary, 0.14) : "transparent" }
        onClicked: host.openFolder(host.folder)
    }
    Timer { id: timer; interval: AppTheme.snackBarDuration; onTriggered: host.visible = false }
}
