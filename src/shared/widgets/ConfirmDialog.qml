import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared

// Asks before an action that cannot be undone.
Dialog {
    id: dialog
    property string message
    property string confirmText: qsTr("确定")
    property string cancelText: qsTr("取消")
    signal confirmed()

    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    width: 420
    standardButtons: Dialog.NoButton
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.surface; border.color: AppTheme.border }
    header: Heading { text: dialog.title; padding: AppTheme.space.wide; font.pixelSize: AppTheme.textSize.brand }
    contentItem: BodyText { text: dialog.message }
    footer: RowLayout {
        spacing: AppTheme.space.small
        Item { Layout.fillWidth: true }
        HeroOutlinedButton { objectName: "confirmCancel"; text: dialog.cancelText; implicitHeight: 40; Layout.preferredWidth: 90; Layout.bottomMargin: AppTheme.space.large; onClicked: dialog.close() }
        HeroFilledButton {
            objectName: "confirmAccept"
            text: dialog.confirmText; implicitHeight: 40; Layout.preferredWidth: 90
            Layout.rightMargin: AppTheme.space.large; Layout.bottomMargin: AppTheme.space.large
            onClicked: { dialog.close(); dialog.confirmed() }
        }
    }
}
