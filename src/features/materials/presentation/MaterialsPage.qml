import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Materials

// The material library as a grid that scrolls by itself, so only the tiles in view exist.
Item {
    id: page
    objectName: "materialsPage"
    required property MaterialsPageState pageState
    readonly property bool roomy: width >= 1120
    readonly property int columns: width >= 1320 ? 5 : width >= 1040 ? 4 : width >= 760 ? 3 : width >= 520 ? 2 : 1
    readonly property real tileWidth: (width - (columns - 1) * 16) / columns
    implicitHeight: 0  // fills the shell's viewport

    GridView {
        id: grid
        objectName: "materialGrid"
        // One extra gap on the right, so every cell is a tile plus its gap.
        width: page.width + 16
        height: page.height
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: page.tileWidth + 16
        cellHeight: page.tileWidth + 72
        model: page.pageState.loading || page.pageState.errorText.length > 0 ? null : page.pageState.materialList
        ScrollBar.vertical: ScrollBar {}
        header: ColumnLayout {
            width: page.width
            spacing: AppTheme.space.large
            GridLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: AppTheme.space.tiny
                columns: page.roomy ? 2 : 1
                columnSpacing: AppTheme.space.wide
                rowSpacing: AppTheme.space.large
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space.compact
                    Heading {
                        text: "素材库"
                        Layout.fillWidth: true
                        font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                    }
                    BodyText {
                        text: "统一沉淀商品图、白底图和参考图。后续商品图、海报和批量流程都会直接复用这里的素材资产。"
                        Layout.fillWidth: true
                    }
                    HeroFilledButton {
                        objectName: "uploadMaterial"
                        text: page.pageState.uploadButtonText
                        busy: page.pageState.uploading
                        enabled: !page.pageState.uploading
                        implicitHeight: 44
                        Layout.preferredWidth: implicitWidth + 40
                        onClicked: page.pageState.upload()
                    }
                }
                Card {
                    title: "当前素材状态"
                    Layout.preferredWidth: page.roomy ? 300 : -1
                    Layout.fillWidth: !page.roomy
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space.snug
                    BodyText { objectName: "materialSummary"; text: page.pageState.summaryLine; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.subtitle; font.weight: AppTheme.weight.bold }
                    Caption { text: "素材库对外仅展示业务资产，不暴露内部引擎或供应商信息。"; Layout.fillWidth: true }
                }
            }
            Item {
                visible: page.pageState.loading
                Layout.fillWidth: true
                implicitHeight: 160
                BusyIndicator { anchors.centerIn: parent; running: parent.visible; palette.dark: AppTheme.secondary; Accessible.name: "加载中" }
            }
            Card {
                objectName: "materialsError"
                visible: !page.pageState.loading && page.pageState.errorText.length > 0
                Layout.fillWidth: true
                StateCard { kind: StateCard.Failure; iconName: "cloud-off"; text: page.pageState.errorText; retryText: "重新加载"; onRetry: page.pageState.reload() }
            }
            Card {
                visible: !page.pageState.loading && page.pageState.errorText.length === 0 && page.pageState.materialCount === 0
                Layout.fillWidth: true
                BodyText { text: "还没有素材，先上传商品图、白底图或参考图。"; Layout.fillWidth: true }
            }
            Item { implicitHeight: 4 }
        }
        delegate: Item {
            id: tile
            required property string assetId
            required property string imageUrl
            required property string fileName
            required property string assetType
            objectName: "materialTile:" + assetId
            width: grid.cellWidth
            height: grid.cellHeight
            Accessible.role: Accessible.Graphic
            Accessible.name: fileName
            ColumnLayout {
                width: page.tileWidth
                spacing: AppTheme.space.snug
                ImageTile {
                    Layout.fillWidth: true
                    Layout.preferredHeight: page.tileWidth
                    source: tile.imageUrl
                    description: tile.fileName
                }
                BodyText { text: tile.fileName; color: AppTheme.titleText; maximumLineCount: 2; elide: Text.ElideRight; Layout.fillWidth: true }
                Caption { text: tile.assetType; Layout.fillWidth: true }
            }
        }
    }
}
