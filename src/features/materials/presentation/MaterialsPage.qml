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
    readonly property int gap: AppTheme.space.large
    readonly property real tileWidth: (width - (columns - 1) * gap) / columns
    implicitHeight: 0  // fills the shell's viewport

    MaterialGrid {
        id: grid
        objectName: "materialGrid"
        pageState: page.pageState
        roomy: page.roomy
        tileWidth: page.tileWidth
        gap: page.gap
        // One extra gap on the right, so every cell is a tile plus its gap.
        width: page.width + page.gap
        height: page.height
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: page.tileWidth + page.gap
        cellHeight: page.tileWidth + 72
        model: page.pageState.loading || page.pageState.errorText.length > 0 ? null : page.pageState.materialList
        ScrollBar.vertical: ScrollBar {}
        header: ColumnLayout {
            id: header
            readonly property MaterialGrid view: GridView.view as MaterialGrid
            readonly property MaterialsPageState s: header.view.pageState
            width: header.view.width - header.view.gap
            spacing: AppTheme.space.large
            GridLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: AppTheme.space.tiny
                columns: header.view.roomy ? 2 : 1
                columnSpacing: AppTheme.space.wide
                rowSpacing: AppTheme.space.large
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space.compact
                    Heading {
                        text: qsTr("素材库")
                        Layout.fillWidth: true
                        font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                    }
                    BodyText {
                        text: qsTr("统一沉淀商品图、白底图和参考图。后续商品图、海报和批量流程都会直接复用这里的素材资产。")
                        Layout.fillWidth: true
                    }
                    HeroFilledButton {
                        objectName: "uploadMaterial"
                        text: header.s.uploadButtonText
                        busy: header.s.uploading
                        enabled: !header.s.uploading
                        implicitHeight: AppTheme.control.field
                        Layout.preferredWidth: implicitWidth + 2 * AppTheme.space.wide
                        onClicked: header.s.upload()
                    }
                }
                Card {
                    title: qsTr("当前素材状态")
                    Layout.preferredWidth: header.view.roomy ? 300 : -1
                    Layout.fillWidth: !header.view.roomy
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space.snug
                    BodyText { objectName: "materialSummary"; text: header.s.summaryLine; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.subtitle; font.weight: AppTheme.weight.bold }
                    Caption { text: qsTr("素材库对外仅展示业务资产，不暴露内部引擎或供应商信息。"); Layout.fillWidth: true }
                }
            }
            Item {
                visible: header.s.loading
                Layout.fillWidth: true
                implicitHeight: 160
                StateCard { anchors.centerIn: parent; kind: StateCard.Loading }
            }
            Card {
                objectName: "materialsError"
                visible: !header.s.loading && header.s.errorText.length > 0
                Layout.fillWidth: true
                StateCard { kind: StateCard.Failure; iconName: "cloud-off"; text: header.s.errorText; retryText: qsTr("重新加载"); onRetry: header.s.reload() }
            }
            Card {
                visible: !header.s.loading && header.s.errorText.length === 0 && header.s.materialCount === 0
                Layout.fillWidth: true
                BodyText { text: qsTr("还没有素材，先上传商品图、白底图或参考图。"); Layout.fillWidth: true }
            }
            Item { implicitHeight: AppTheme.space.tiny }
        }
        delegate: Item {
            id: tile
            required property string assetId
            required property string imageUrl
            required property string fileName
            required property string assetType
            readonly property MaterialGrid view: GridView.view as MaterialGrid
            objectName: "materialTile:" + assetId
            width: tile.view.cellWidth
            height: tile.view.cellHeight
            Accessible.role: Accessible.Graphic
            Accessible.name: fileName
            ColumnLayout {
                width: tile.view.tileWidth
                spacing: AppTheme.space.snug
                ImageTile {
                    Layout.fillWidth: true
                    Layout.preferredHeight: tile.view.tileWidth
                    source: tile.imageUrl
                    description: tile.fileName
                }
                BodyText { text: tile.fileName; color: AppTheme.titleText; maximumLineCount: 2; elide: Text.ElideRight; Layout.fillWidth: true }
                Caption { text: tile.assetType; Layout.fillWidth: true }
            }
        }
    }
}
