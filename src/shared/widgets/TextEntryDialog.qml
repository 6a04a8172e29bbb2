import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared

// Asks for one text, on one line or several. The caller reads `accepted(text)`; what it edits is
// kept as plain values by the caller, so a list that changes meanwhile cannot lose the edit.
Dialog {
    id: dialog
    property string hint
    property int maxLength: 80
    property bool multiline: false
    property string saveText: qsTr("保存")
    property string fieldLabel                // the field's label; the title when empty
    property string note                      // a line of help under the field
    property bool requireText: false          // "保存" does nothing while the text is blank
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
        if (requireText && text.length === 0) return
        close()
        accepted(text)
    }

    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    width: 440
    standardButtons: Dialog.NoButton
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.surface; border.color: AppTheme.border }
    header: Heading { text: dialog.title; padding: AppTheme.space.wide; font.pixelSize: AppTheme.textSize.brand }
    // The one child fills the dialog's content area and gives it its height.
    Item {
        implicitWidth: parent.width
        implicitHeight: (dialog.multiline ? multiLine.implicitHeight : singleLine.implicitHeight)
                        + (noteText.visible ? noteText.implicitHeight + 10 : 0)
        AppTextField {
            id: singleLine
            objectName: "entryDialogField"
            visible: !dialog.multiline
            width: parent.width
            label: dialog.fieldLabel.length > 0 ? dialog.fieldLabel : dialog.title
            placeholderText: dialog.hint
            maximumLength: dialog.maxLength
            onAccepted: dialog.save()
        }
        AppTextArea {
            id: multiLine
            objectName: "entryDialogArea"
            visible: dialog.multiline
            width: parent.width
            label: dialog.fieldLabel.length > 0 ? dialog.fieldLabel : dialog.title
            placeholderText: dialog.hint
            maximumLength: dialog.maxLength
        }
        Caption {
            id: noteText
            visible: dialog.note.length > 0
            text: dialog.note
            width: parent.width
            y: (dialog.multiline ? multiLine.implicitHeight : singleLine.implicitHeight) + 10
        }
    }
    footer: RowLayout {
        spacing: AppTheme.space.small
        Item { Layout.fillWidth: true }
        HeroOutlinedButton { text: qsTr("取消"); implicitHeight: 40; Layout.preferredWidth: 90; Layout.bottomMargin: AppTheme.space.large; onClicked: dialog.close() }
        HeroFilledButton {
            objectName: "entryDialogSave"
            text: dialog.saveText; implicitHeight: 40; Layout.preferredWidth: 90
            Layout.rightMargin: AppTheme.space.large; Layout.bottomMargin: AppTheme.space.large
            onClicked: dialog.save()
        }
    }
}
