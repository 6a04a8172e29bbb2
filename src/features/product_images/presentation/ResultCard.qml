pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared

// One generated picture: its title, preview, download and delete; busy while an action on it runs.
Rectangle {
    id: card
    required property string assetId
    required property string title
    required property string fileName
    required property string imageUrl
    required property bool busy
    signal previewRequested()
    signal downloadRequested()
    signal deleteRequested()
    objectName: "resultCard:" + assetId
    implicitHeight: column.implicitHeight + 2 * AppTheme.space.compact
    radius: AppTheme.buttonRadius
    color: AppTheme.glass(0.04)
    border.color: AppTheme.border

    ColumnLayout {
        id: column
        x: AppTheme.space.compact; y: AppTheme.space.compact
        width: parent.width - 2 * AppTheme.space.compact
        spacing: AppTheme.space.small
        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.hairline
            BodyText {
                text: card.title
                color: AppTheme.titleText
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                Layout.fillWidth: true
            }
            IconButton { objectName: "previewResult:" + card.assetId; iconName: "search"; tip: qsTr("查看大图"); enabled: !card.busy; onClicked: card.previewRequested() }
            IconButton { objectName: "downloadResult:" + card.assetId; iconName: "download"; tip: qsTr("下载图片"); enabled: !card.busy; onClicked: card.downloadRequested() }
            IconButton { objectName: "deleteResult:" + card.assetId; iconName: "trash"; tip: qsTr("删除图片"); danger: true; enabled: !card.busy; onClicked: card.deleteRequested() }
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: width * 4 / 3
            ImageTile {
                anchors.fill: parent
                visible: card.imageUrl.length > 0
                source: card.imageUrl
                description: card.title
            }
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.corner.tile
                visible: card.imageUrl.length === 0
                color: AppTheme.thumbnail
                Caption { anchors.centerIn: parent; text: qsTr("暂无图片") }
            }
            TapHandler {
                enabled: !card.busy && card.imageUrl.length > 0
                onTapped: card.previewRequested()
            }
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.corner.tile
                visible: card.busy
                color: AppTheme.veil
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("处理中")
                Spinner { anchors.centerIn: parent; running: card.busy; color: AppTheme.white }
            }
        }
    }
}
