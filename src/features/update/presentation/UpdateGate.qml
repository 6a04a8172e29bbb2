import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Update

// Lies over the whole window while a required update is on offer or downloading, and takes every
// click, key and wheel turn, so nothing behind it can be used.
Rectangle {
    id: gate
    objectName: "updateGate"
    required property ClientUpdateController controller
    anchors.fill: parent
    visible: controller.blocking
    color: AppTheme.gateVeil
    z: 1000

    // Takes the focus from whatever was focused behind, and keeps it, so keys cannot reach it either
    // (a page loading behind the gate may focus one of its fields).
    onVisibleChanged: if (visible) installButton.forceActiveFocus()
    // Built only once it is needed, already visible.
    Component.onCompleted: if (visible) installButton.forceActiveFocus()
    function holdsFocus(item) {
        for (let at = item; at; at = at.parent) if (at === gate) return true
        return false
    }
    Connections {
        target: gate.Window.window
        enabled: gate.visible
        function onActiveFocusItemChanged() {
            if (!gate.holdsFocus(gate.Window.window.activeFocusItem)) refocus.start()
        }
    }
    Timer { id: refocus; interval: 0; onTriggered: installButton.forceActiveFocus() }
    Keys.onPressed: (event) => { event.accepted = true }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        id: card
        objectName: "updateGateCard"
        anchors.centerIn: parent
        width: Math.min(520, gate.width - 48)
        height: Math.min(content.implicitHeight + 2 * AppTheme.space.page, gate.height - 48)
        radius: AppTheme.corner.hero
        color: AppTheme.surface
        border.color: AppTheme.tint(AppTheme.secondary, 0.30)
        clip: true
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("需要更新客户端")
        // A soft shadow from two wider, fainter plates behind the card.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.margins: -6
            anchors.topMargin: AppTheme.space.snug
            anchors.bottomMargin: -18
            radius: parent.radius + 6
            color: AppTheme.tint(AppTheme.shadow, 0.12)
        }

        Flickable {
            anchors.fill: parent
            anchors.margins: AppTheme.space.page
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: content
                width: parent.width
                spacing: AppTheme.space.cozy
                Icon { name: "new-releases"; color: AppTheme.secondary; size: 34 }
                Heading {
                    text: qsTr("需要更新客户端")
                    font.pixelSize: AppTheme.textSize.headline; font.weight: AppTheme.weight.heavy
                    Layout.fillWidth: true
                }
                BodyText {
                    objectName: "gateText"
                    text: qsTr("当前版本无法继续安全连接服务。请更新至 %1 后继续使用。").arg(gate.controller.updateVersion)
                    Layout.fillWidth: true
                }
                Repeater {
                    model: gate.controller.gateNotes
                    delegate: BodyText {
                        required property string modelData
                        text: "• " + modelData
                        Layout.fillWidth: true
                    }
                }
                BodyText {
                    objectName: "gateMessage"
                    visible: text.length > 0
                    text: gate.controller.message
                    color: AppTheme.noticeText
                    Layout.fillWidth: true
                }
                HeroFilledButton {
                    id: installButton
                    objectName: "gateInstallButton"
                    Layout.fillWidth: true
                    Layout.topMargin: AppTheme.space.snug
                    text: gate.controller.gateButtonText
                    enabled: !gate.controller.downloading
                    onClicked: gate.controller.requestDownloadAndInstall()
                }
            }
        }
    }
}
