import QtQuick
import QtQuick.Layouts
import Kestrova.Shared

// One saved file: its picture, what it is and where it went, and what can be done with it. A file
// that is gone offers only the removal of its record.
Rectangle {
    id: row
    required property double recordId
    required property string productName
    required property string kind
    required property string platformLabel
    required property string presetName
    required property string presetSummary
    required property string pixelText
    required property string sizeText
    required property string timeText
    required property string pathText
    required property url imageUrl
    required property bool missing
    readonly property string title: productName.length > 0 ? productName : qsTr("未命名商品")
    signal openRequested(double recordId)
    signal folderRequested(double recordId)
    signal exportRequested(double recordId, string title)
    signal removeRequested(double recordId)
    objectName: "savedFile:" + recordId
    implicitHeight: body.implicitHeight + 2 * AppTheme.space.cozy
    radius: AppTheme.corner.large
    color: AppTheme.surface
    // The row the arrow keys reached, while the list has the keyboard (its current row holds the focus).
    border.color: row.activeFocus ? AppTheme.primary : AppTheme.border
    Accessible.role: Accessible.ListItem
    Accessible.name: (missing ? qsTr("%1，%2，%3，文件已移动或删除") : qsTr("%1，%2，%3")).arg(title).arg(kind).arg(timeText)

    RowLayout {
        id: body
        x: AppTheme.space.cozy; y: AppTheme.space.cozy
        width: parent.width - 2 * AppTheme.space.cozy
        spacing: AppTheme.space.large

        Rectangle {
            objectName: "thumbnail"
            Layout.preferredWidth: 88
            Layout.preferredHeight: 88
            Layout.alignment: Qt.AlignTop
            radius: AppTheme.corner.tile
            color: AppTheme.thumbnail
            clip: true
            Accessible.role: Accessible.Graphic
            Accessible.name: row.missing ? qsTr("文件已移动或删除") : qsTr("%1 的缩略图").arg(row.title)
            Image {
                id: picture
                objectName: "thumbnailImage"
                anchors.fill: parent
                // Decoded off the GUI thread at thumbnail size; kept in Qt's bounded pixmap cache.
                source: row.imageUrl
                asynchronous: true
                cache: true
                sourceSize.width: 176
                sourceSize.height: 176
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
            Icon {
                anchors.centerIn: parent
                visible: picture.status !== Image.Ready
                name: row.missing || picture.status === Image.Error ? "error" : "layers"
                size: 28
                color: row.missing ? AppTheme.warningText : AppTheme.mutedText
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: AppTheme.space.snug
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space.small
                BodyText {
                    id: titleText
                    text: row.title
                    color: AppTheme.titleText
                    font.pixelSize: AppTheme.textSize.title
                    font.weight: AppTheme.weight.bold
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    // As wide as the name (layouts round widths down), narrower only when the row is.
                    Layout.preferredWidth: Math.ceil(titleText.implicitWidth)
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(titleText.implicitWidth)
                }
                Tag { visible: row.kind.length > 0; text: row.kind }
                Tag { visible: row.platformLabel.length > 0; text: row.platformLabel; foreground: AppTheme.engineText; fill: AppTheme.tint(AppTheme.engine, 0.12) }
                Tag {
                    objectName: "missingTag"
                    visible: row.missing
                    text: qsTr("文件已移动或删除")
                    foreground: AppTheme.warningText
                    fill: AppTheme.tint(AppTheme.warning, 0.14)
                }
                Item { Layout.fillWidth: true; Layout.preferredWidth: 0 }
            }
            BodyText {
                text: row.presetName + (row.presetSummary.length > 0 ? " · " + row.presetSummary : "")
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Caption {
                text: (row.pixelText.length > 0 ? row.pixelText + "  ·  " : "") + row.sizeText + "  ·  " + row.timeText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Caption {
                objectName: "savedFilePath"
                text: row.pathText
                wrapMode: Text.NoWrap
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
        }

        Flow {
            Layout.preferredWidth: 292
            Layout.alignment: Qt.AlignTop
            spacing: AppTheme.space.small
            ActionButton {
                objectName: "openSavedFile:" + row.recordId
                small: true
                iconName: "arrow-right"
                text: qsTr("打开文件")
                enabled: !row.missing
                onClicked: row.openRequested(row.recordId)
            }
            ActionButton {
                objectName: "showSavedFile:" + row.recordId
                small: true
                iconName: "folder"
                text: qsTr("在文件夹中显示")
                enabled: !row.missing
                onClicked: row.folderRequested(row.recordId)
            }
            ActionButton {
                objectName: "reexportSavedFile:" + row.recordId
                small: true
                iconName: "download"
                text: qsTr("按其他规格导出")
                enabled: !row.missing
                onClicked: row.exportRequested(row.recordId, row.title + " · " + row.kind)
            }
            ActionButton {
                objectName: "removeSavedFile:" + row.recordId
                visible: row.missing
                small: true
                iconName: "trash"
                tone: AppTheme.dangerText
                text: qsTr("移除记录")
                onClicked: row.removeRequested(row.recordId)
            }
        }
    }
}
