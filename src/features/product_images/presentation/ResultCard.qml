import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova

// One generated picture with its title; busy while an action on it runs.
Rectangle {
    id: card
    required property string assetId
    required property string title
    required property string fileName
    required property string imageUrl
    required property bool busy
    signal deleteRequested()
    objectName: "resultCard:" + assetId
    height: width * 4 / 3
    radius: 18
    color: AppTheme.glass(0.04)
    border.color: AppTheme.border
    clip: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8
        ImageTile {
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: card.imageUrl
            description: card.title
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            BodyText {
                text: card.title
                color: AppTheme.titleText
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                Layout.fillWidth: true
            }
            ToolButton {
                id: remove
                objectName: "deleteResult:" + card.assetId
                enabled: !card.busy
                Accessible.name: "删除"
                ToolTip.visible: hovered
                ToolTip.text: "删除"
                contentItem: Icon { name: "trash"; size: 16; color: remove.enabled ? AppTheme.dangerText : AppTheme.mutedText }
                background: Rectangle { radius: 10; color: remove.hovered ? AppTheme.glass(0.08) : "transparent" }
                onClicked: card.deleteRequested()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: card.busy
        color: AppTheme.glass(0.35)
        BusyIndicator { anchors.centerIn: parent; running: card.busy; palette.dark: AppTheme.white; Accessible.name: "处理中" }
    }
}
