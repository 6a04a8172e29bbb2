pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// The product's originals and its cutout, with the actions each one offers.
ColumnLayout {
    id: strip
    required property ProductImagesPageState pageState
    spacing: AppTheme.space.compact

    SectionLabel {
        text: qsTr("商品原图与参考素材")
        caption: qsTr("仅供自研算法参考，不会出现在生成结果中。点击缩略图查看大图。")
    }

    Flow {
        Layout.fillWidth: true
        spacing: AppTheme.space.medium
        Repeater {
            model: strip.pageState.originals.referenceTiles
            delegate: ReferenceTile { pageState: strip.pageState }
        }
    }

    component ReferenceTile: Column {
        id: tile
        required property string assetId
        required property string label
        required property string thumbnailUrl
        required property bool canSetPrimary
        required property bool canDelete
        required property bool busy
        property ProductImagesPageState pageState
        objectName: "referenceTile:" + label
        spacing: AppTheme.space.snug
        width: 90

        Item {
            width: 90; height: 82
            ImageTile {
                anchors.fill: parent
                radius: AppTheme.corner.medium
                source: tile.thumbnailUrl
                description: tile.label
                opens: true
                onActivated: tile.pageState.downloads.openPreview(tile.assetId)
            }
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.corner.medium
                visible: tile.busy
                color: AppTheme.glass(0.35)
                Spinner { anchors.centerIn: parent; size: 28; running: tile.busy; color: AppTheme.white }
            }
            IconButton {
                id: menuButton
                objectName: "referenceMenu:" + tile.label
                visible: tile.canSetPrimary || tile.canDelete
                enabled: !tile.busy
                anchors.top: parent.top; anchors.right: parent.right
                anchors.margins: AppTheme.space.tiny
                width: 24; height: 24
                iconName: "more"
                iconSize: AppTheme.control.iconSmall
                tip: qsTr("参考图操作")
                // Over a picture the button needs a backing of its own to be seen.
                background: Rectangle { radius: height / 2; color: AppTheme.glass(menuButton.hovered ? 0.4 : 0.25) }
                onClicked: actions.open()

                Menu {
                    id: actions
                    y: menuButton.height + AppTheme.space.tiny
                    background: Rectangle { implicitWidth: 140; radius: AppTheme.corner.tile; color: AppTheme.surface; border.color: AppTheme.border }
                    TileAction {
                        objectName: "referenceAction:primary"
                        text: qsTr("设为主参考")
                        visible: tile.canSetPrimary
                        height: visible ? implicitHeight : 0
                        onTriggered: tile.pageState.originals.selectFrontReference(tile.assetId)
                    }
                    TileAction {
                        objectName: "referenceAction:delete"
                        text: qsTr("删除原图")
                        visible: tile.canDelete
                        height: visible ? implicitHeight : 0
                        onTriggered: tile.pageState.originals.deleteOriginal(tile.assetId)
                    }
                }
            }
        }
        Caption {
            width: parent.width
            text: tile.label
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    component TileAction: MenuItem {
        id: action
        Accessible.name: text
        contentItem: Text { text: action.text; color: AppTheme.surfaceText; font.pixelSize: AppTheme.textSize.body }
        background: Rectangle { color: action.highlighted ? AppTheme.tint(AppTheme.primary, 0.18) : "transparent" }
    }
}
