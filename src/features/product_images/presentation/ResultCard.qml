import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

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
    implicitHeight: column.implicitHeight + 20
    radius: AppTheme.buttonRadius
    color: AppTheme.glass(0.04)
    border.color: AppTheme.border

    ColumnLayout {
        id: column
        x: 10; y: 10
        width: parent.width - 20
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
            CardButton { objectName: "previewResult:" + card.assetId; iconName: "search"; tip: "查看大图"; onClicked: card.previewRequested() }
            CardButton { objectName: "downloadResult:" + card.assetId; iconName: "download"; tip: "下载图片"; onClicked: card.downloadRequested() }
            CardButton { objectName: "deleteResult:" + card.assetId; iconName: "trash"; tip: "删除图片"; danger: true; onClicked: card.deleteRequested() }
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
                Caption { anchors.centerIn: parent; text: "暂无图片" }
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
                BusyIndicator { anchors.centerIn: parent; running: card.busy; palette.dark: AppTheme.white; Accessible.name: "处理中" }
            }
        }
    }

    component CardButton: ToolButton {
        id: button
        property string iconName
        property string tip
        property bool danger: false
        enabled: !card.busy
        implicitWidth: 30; implicitHeight: 30
        Accessible.name: tip
        ToolTip.visible: hovered
        ToolTip.text: tip
        contentItem: Icon {
            name: button.iconName; size: 16
            color: !button.enabled ? AppTheme.mutedText : button.danger ? AppTheme.dangerText : AppTheme.labelText
        }
        background: Rectangle { radius: AppTheme.corner.medium; color: button.hovered ? AppTheme.glass(0.08) : "transparent" }
    }
}
