import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Export

// Writes a saved file again with another export preset, into a folder chosen next. It stays open
// while the file is written, and with the reason when the preset cannot be met.
Dialog {
    id: dialog
    objectName: "savedFileExportDialog"
    required property SavedFilesPageState pageState
    property double recordId: -1
    property string fileTitle

    function openFor(recordId, fileTitle) {
        dialog.recordId = recordId
        dialog.fileTitle = fileTitle
        dialog.pageState.dismissExportProblem()
        open()
        picker.forceActiveFocus()
    }

    title: qsTr("按其他规格导出")
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    width: 520
    standardButtons: Dialog.NoButton
    leftPadding: AppTheme.space.wide
    rightPadding: AppTheme.space.wide
    bottomPadding: AppTheme.space.large
    closePolicy: dialog.pageState.exporting ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.surface; border.color: AppTheme.border }
    header: Heading { text: dialog.title; padding: AppTheme.space.wide; font.pixelSize: AppTheme.textSize.brand }

    // The one child gives the dialog its height.
    ColumnLayout {
        width: dialog.availableWidth
        spacing: AppTheme.space.medium
        BodyText { text: dialog.fileTitle; color: AppTheme.titleText; Layout.fillWidth: true }
        Caption { text: qsTr("选择导出规格，再选择保存位置；原文件和它的记录保持不变，新文件会另记一条。"); Layout.fillWidth: true }
        ExportPresetPicker {
            id: picker
            objectName: "reexportPreset"
            choice: dialog.pageState.exportChoice
            enabled: !dialog.pageState.exporting
            Layout.fillWidth: true
        }
        Caption { text: dialog.pageState.exportChoice.chosenSummary; Layout.fillWidth: true }
        BodyText {
            objectName: "reexportProblem"
            visible: dialog.pageState.exportProblem.length > 0
            text: dialog.pageState.exportProblem
            color: AppTheme.dangerText
            Layout.fillWidth: true
        }
    }

    footer: RowLayout {
        spacing: AppTheme.space.small
        Item { Layout.fillWidth: true }
        HeroOutlinedButton {
            objectName: "reexportCancel"
            text: qsTr("取消")
            enabled: !dialog.pageState.exporting
            implicitHeight: 40
            Layout.preferredWidth: 90
            Layout.bottomMargin: AppTheme.space.large
            onClicked: dialog.close()
        }
        HeroFilledButton {
            objectName: "reexportChooseFolder"
            text: qsTr("选择保存位置")
            busy: dialog.pageState.exporting
            enabled: !dialog.pageState.exporting
            implicitHeight: 40
            Layout.preferredWidth: implicitWidth + 2 * AppTheme.space.wide
            Layout.rightMargin: AppTheme.space.large
            Layout.bottomMargin: AppTheme.space.large
            onClicked: dialog.pageState.reexport(dialog.recordId)
        }
    }

    Connections {
        target: dialog.pageState
        function onExported() { dialog.close() }
    }
}
