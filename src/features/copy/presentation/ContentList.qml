pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Copy

// Every plan of the product; the chosen one is read on the right.
Card {
    id: list
    required property ProductCopyPageState pageState
    spacing: AppTheme.space.compact

    Heading { text: qsTr("已保存文案方案 (%1)").arg(list.pageState.contentCount); Layout.fillWidth: true }
    Caption { text: qsTr("切换方向不会影响这里的历史方案；点击任意方案查看完整内容。"); Layout.fillWidth: true }
    BodyText {
        visible: list.pageState.contentCount === 0
        text: qsTr("当前商品还没有文案方案。设置平台、风格和关键词后即可生成。")
        Layout.fillWidth: true
    }
    Repeater {
        model: list.pageState.contentList
        delegate: AbstractButton {
            id: tile
            required property string id
            required property string title
            required property string summary
            required property var tags
            required property bool selected
            objectName: "contentTile:" + id
            Layout.fillWidth: true
            implicitHeight: tileColumn.implicitHeight + 2 * AppTheme.space.medium
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.description: summary
            onClicked: list.pageState.selectContent(id)
            background: Rectangle {
                radius: AppTheme.corner.large
                color: tile.selected ? AppTheme.tint(AppTheme.primary, 0.16) : AppTheme.glass(0.03)
                border.color: tile.selected || tile.activeFocus ? AppTheme.primary : AppTheme.border
                Behavior on color { ColorAnimation { duration: 160 } }
                Behavior on border.color { ColorAnimation { duration: 160 } }
            }
            contentItem: Item {}
            ColumnLayout {
                id: tileColumn
                x: AppTheme.space.cozy; y: AppTheme.space.medium
                width: tile.width - 2 * AppTheme.space.cozy
                spacing: AppTheme.space.snug
                BodyText { text: tile.title; color: AppTheme.titleText; font.weight: AppTheme.weight.bold; maximumLineCount: 2; elide: Text.ElideRight; Layout.fillWidth: true }
                Caption { text: tile.summary; maximumLineCount: 2; elide: Text.ElideRight; Layout.fillWidth: true }
                Flow {
                    Layout.fillWidth: true
                    spacing: AppTheme.space.snug
                    Repeater {
                        model: tile.tags
                        delegate: Tag { required property string modelData; text: modelData }
                    }
                }
            }
        }
    }
}
