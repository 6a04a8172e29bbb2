pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Export
import Kestrova.Products
import Kestrova.Posters

// The poster workbench: a toolbar over the type and image panel, the generated posters and the
// copy panel.
Item {
    id: page
    objectName: "posterEditorPage"
    required property PosterEditorPageState pageState
    readonly property bool wide: width >= 980
    readonly property bool hasPosters: pageState.posterCount > 0
    // The least height of a panel in the wide layout, however short the window.
    readonly property int panelFloor: 480
    readonly property int viewState: pageState.viewState
    implicitHeight: viewState === PosterEditorPageState.LOADING ? 320
                    : viewState === PosterEditorPageState.NO_PRODUCTS ? noProducts.implicitHeight
                    : viewState === PosterEditorPageState.NO_TEMPLATES ? noTemplates.implicitHeight
                    : editorColumn.implicitHeight

    // While loading, only a spinner in the middle of the page.
    Item {
        visible: page.viewState === PosterEditorPageState.LOADING
        anchors.fill: parent
        StateCard { anchors.centerIn: parent; kind: StateCard.Loading }
    }
    EmptyCard {
        id: noProducts
        visible: page.viewState === PosterEditorPageState.NO_PRODUCTS
        width: parent.width
        headline: qsTr("还没有商品")
        message: qsTr("请先在“商品中心”创建商品，再回到海报工作台组合商品图与文案。")
    }
    EmptyCard {
        id: noTemplates
        visible: page.viewState === PosterEditorPageState.NO_TEMPLATES
        width: parent.width
        headline: qsTr("暂无可用海报类型")
        message: qsTr("海报类型初始化失败，请刷新页面或检查服务端状态。")
    }

    // As tall as the page: the panels of the wide layout reach down to the bottom of the window.
    Item {
        visible: page.viewState === PosterEditorPageState.READY
        anchors.fill: parent
        ColumnLayout {
            id: editorColumn
            anchors.fill: parent
            spacing: AppTheme.space.cozy

            // Toolbar
            Flow {
                Layout.fillWidth: true
                spacing: AppTheme.space.compact
                ColumnLayout {
                    spacing: AppTheme.space.hairline
                    width: 260
                    Heading { text: qsTr("海报工作台"); font.pixelSize: AppTheme.titleLarge.size; font.weight: AppTheme.titleLarge.weight }
                    // Wraps within the column: a longer language never runs under the picker beside it.
                    Caption { text: qsTr("自研算法整图设计 · 文案驱动 · 成图下载"); Layout.fillWidth: true }
                }
                ProductPicker {
                    objectName: "posterProductChooser"
                    width: 260
                    chooser: page.pageState.chooser
                }
                ActionButton {
                    objectName: "saveDraft"
                    text: page.pageState.saving ? qsTr("保存中") : qsTr("保存草稿")
                    iconName: "cloud-done"
                    busy: page.pageState.saving
                    enabled: !page.pageState.saving
                    onClicked: page.pageState.saveDraft()
                }
                ExportPresetPicker {
                    objectName: "posterExportPreset"
                    width: 240
                    choice: page.pageState.exportChoice
                    enabled: !page.pageState.generatingAi
                }
                ActionButton {
                    objectName: "downloadPoster"
                    text: qsTr("下载算法生成海报")
                    iconName: "download"
                    enabled: page.pageState.canDownload
                    onClicked: page.pageState.downloadAiPoster()
                }
                ActionButton {
                    objectName: "generatePoster"
                    text: page.pageState.generateButtonText
                    iconName: "sparkle"
                    filled: true
                    busy: page.pageState.generatingAi
                    enabled: page.pageState.canGenerate
                    onClicked: page.pageState.generateAiDesign()
                }
            }

            // Work area: side by side from 980 at the full height left under the toolbar, stacked
            // below at fixed heights.
            GridLayout {
                Layout.fillWidth: true
                Layout.fillHeight: page.wide
                columns: page.wide ? (page.hasPosters ? 3 : 2) : 1
                columnSpacing: AppTheme.space.cozy
                rowSpacing: AppTheme.space.cozy
                PosterSourcePanel {
                    pageState: page.pageState
                    Layout.preferredWidth: page.wide ? 306 : -1
                    Layout.fillWidth: !page.wide
                    Layout.fillHeight: page.wide
                    Layout.minimumHeight: page.wide ? page.panelFloor : 680
                    Layout.preferredHeight: page.wide ? page.panelFloor : 680
                }
                GeneratedPostersPanel {
                    visible: page.hasPosters
                    pageState: page.pageState
                    Layout.fillWidth: true
                    Layout.fillHeight: page.wide
                    Layout.minimumHeight: page.wide ? page.panelFloor : 720
                    Layout.preferredHeight: page.wide ? page.panelFloor : 720
                }
                ContentPanel {
                    pageState: page.pageState
                    Layout.preferredWidth: page.wide ? (page.hasPosters ? 330 : 440) : -1
                    Layout.fillWidth: !page.wide || !page.hasPosters
                    Layout.fillHeight: page.wide
                    Layout.minimumHeight: page.wide ? page.panelFloor : 760
                    Layout.preferredHeight: page.wide ? page.panelFloor : 760
                }
            }
        }
    }

    // An empty state: an icon, a title and a centred text on a card.
    component EmptyCard: Card {
        id: empty
        required property string headline
        required property string message
        StateCard {
            objectName: "posterEmpty"
            kind: StateCard.Empty
            iconName: "palette"
            title: empty.headline
            text: empty.message
            retryText: ""
        }
    }
}
