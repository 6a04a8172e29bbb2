import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova

// Asks for one text, on one line or several. The caller reads `accepted(text)`; what it edits is
// kept as plain values by the caller, so a list that changes meanwhile cannot lose the edit.
Dialog {
    id: dialog
    property string hint
    property int maxLength: 80
    property bool multiline: false
    property string saveText: "保存"
    signal accepted(string text)

    function openWith(title, hint, maxLength, text) {
        dialog.title = title
        dialog.hint = hint
        dialog.maxLength = maxLength
        singleLine.text = text
        multiLine.text = text
        open()
        if (multiline) multiLine.forceActiveFocus(); else singleLine.forceActiveFocus()
    }
    function save() {
        const text = (multiline ? multiLine.text : singleLine.text).trim()
        close()
        accepted(text)
    }

    anchors.centerIn: Overlay.overlay
    modal: true
    width: 440
    standardButtons: Dialog.NoButton
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.surface; border.color: AppTheme.border }
    header: Heading { text: dialog.title; padding: 20; font.pixelSize: 17 }
    contentItem: Item {
        implicitHeight: dialog.multiline ? multiLine.implicitHeight : singleLine.implicitHeight
        AppTextField {
            id: singleLine
            objectName: "entryDialogField"
            visible: !dialog.multiline
            width: parent.width
            label: dialog.title
            placeholderText: dialog.hint
            maximumLength: dialog.maxLength
            onAccepted: dialog.save()
        }
        AppTextArea {
            id: multiLine
            objectName: "entryDialogArea"
            visible: dialog.multiline
            width: parent.width
            label: dialog.title
            placeholderText: dialog.hint
            maximumLength: dialog.maxLength
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        HeroOutlinedButton { text: "取消"; implicitHeight: 40; Layout.preferredWidth: 90; Layout.bottomMargin: 16; onClicked: dialog.close() }
        HeroFilledButton {
            objectName: "entryDialogSave"
            text: dialog.saveText; implicitHeight: 40; Layout.preferredWidth: 90
            Layout.rightMargin: 16; Layout.bottomMargin: 16
            onClicked: dialog.save()
        }
    }
}
