pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Export
import Kestrova.ProductImages

// Which results to save together; all are chosen at first.
Dialog {
    id: picker
    required property DownloadsState downloads
    title: qsTr("选择要下载的图片")
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    width: 520 + leftPadding + rightPadding
    standardButtons: Dialog.NoButton
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.surface; border.color: AppTheme.border }
    header: Heading { text: picker.title; padding: AppTheme.space.wide; font.pixelSize: AppTheme.textSize.brand }

    // The one child fills the dialog's content area (a child rather than `contentItem`, so the
    // ids inside it need not be created ahead of the dialog).
    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space.compact
        BodyText { objectName: "pickerSummary"; text: picker.downloads.pickerSummary; Layout.fillWidth: true }
        ListView {
            id: rows
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 420
            clip: true
            model: picker.downloads.pickerRows
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: row
                required property string assetId
                required property string title
                required property string group
                required property string imageUrl
                required property bool selected
                required property int index
                width: rows.width
                height: 64
                RowLayout {
                    anchors.fill: parent
                    spacing: AppTheme.space.compact
                    TickBox {
                        objectName: "pickerTick:" + row.index
                        checked: row.selected
                        Accessible.name: row.title
                        onToggled: picker.downloads.togglePickerRow(row.assetId, checked)
                    }
                    Rectangle {
                        implicitWidth: 48; implicitHeight: 48
                        radius: AppTheme.corner.small
                        color: AppTheme.thumbnail
                        clip: true
                        Image {
                            id: thumb
                            anchors.fill: parent
                            source: row.imageUrl
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: status === Image.Ready
                        }
                        Icon { anchors.centerIn: parent; visible: thumb.status !== Image.Ready; name: "layers"; size: 18; color: AppTheme.mutedText }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space.hairline
                        BodyText { text: row.title; color: AppTheme.titleText; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
                        Caption { text: row.group; Layout.fillWidth: true }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.divider; visible: row.index < rows.count - 1 }
            }
        }
    }
    footer: RowLayout {
        spacing: AppTheme.space.small
        ExportPresetPicker {
            objectName: "pickerPreset"
            choice: picker.downloads.exportChoice
            Layout.preferredWidth: 180
            Layout.leftMargin: AppTheme.space.large
            Layout.bottomMargin: AppTheme.space.large
        }
        Item { Layout.fillWidth: true }
        HeroOutlinedButton { objectName: "pickerCancel"; text: qsTr("取消"); implicitHeight: 40; Layout.preferredWidth: 90; Layout.bottomMargin: AppTheme.space.large; onClicked: picker.close() }
        HeroFilledButton {
            objectName: "pickerConfirm"
            text: qsTr("选择保存位置")
            enabled: picker.downloads.pickerSelectedCount > 0
            // Wide enough for its text in either language.
            implicitHeight: 40; Layout.preferredWidth: Math.max(130, contentItem.implicitWidth + 2 * AppTheme.space.large)
            Layout.rightMargin: AppTheme.space.large; Layout.bottomMargin: AppTheme.space.large
            onClicked: { picker.close(); picker.downloads.confirmPicker() }
        }
    }
}
