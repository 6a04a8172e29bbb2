pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared

// The list of keyboard shortcuts (F1 or Ctrl+/); Escape or the close button closes it.
Dialog {
    id: sheet
    title: qsTr("键盘快捷键")
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    width: 480
    padding: AppTheme.space.wide
    topPadding: AppTheme.space.medium
    standardButtons: Dialog.NoButton
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.surface; border.color: AppTheme.border }
    header: RowLayout {
        spacing: AppTheme.space.small
        Heading {
            text: sheet.title
            leftPadding: AppTheme.space.wide
            topPadding: AppTheme.space.wide
            font.pixelSize: AppTheme.textSize.brand
            Layout.fillWidth: true
        }
        IconButton {
            objectName: "shortcutsSheetClose"
            iconName: "close"
            tip: Shortcuts.tip(qsTr("关闭"), Shortcuts.close)
            Layout.topMargin: AppTheme.space.cozy
            Layout.rightMargin: AppTheme.space.cozy
            onClicked: sheet.close()
        }
    }

    // A child rather than `contentItem`, so the ids inside need not be created ahead of the dialog;
    // the one child gives the dialog its height.
    ColumnLayout {
        width: sheet.availableWidth
        spacing: AppTheme.space.large
        Repeater {
            model: Shortcuts.sections
            delegate: ColumnLayout {
                id: section
                required property var modelData
                Layout.fillWidth: true
                spacing: AppTheme.space.snug
                SectionLabel { text: section.modelData.title }
                Repeater {
                    model: section.modelData.entries
                    delegate: RowLayout {
                        id: row
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: AppTheme.space.medium
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("%1：%2").arg(row.modelData.label).arg(row.modelData.text)
                        BodyText { text: row.modelData.label; Layout.fillWidth: true }
                        Tag { text: row.modelData.text }
                    }
                }
            }
        }
    }
}
