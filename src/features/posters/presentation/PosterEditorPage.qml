import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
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
    implicitHeight: loader.item ? loader.item.implicitHeight : 200

    Loader {
        id: loader
        width: parent.width
        sourceComponent: page.pageState.viewState === PosterEditorPageState.LOADING ? loadingView
                         : page.pageState.viewState === PosterEditorPageState.NO_PRODUCTS ? noProducts
                         : page.pageState.viewState === PosterEditorPageState.NO_TEMPLATES ? noTemplates : editor
    }

    Component {
        id: loadingView
        Item {
            implicitHeight: 320
            BusyIndicator { anchors.centerIn: parent; running: true; palette.dark: AppTheme.secondary; Accessible.name: "加载中" }
        }
    }
    Component {
        id: noProducts
        Card {
            StateCard {
                objectName: "posterEmpty"
                kind: StateCard.Empty
                iconName: "palette"
                title: "还没有商品"
                text: "请先在“商品中心”创建商品，再回到海报工作台组合商品图与文案。"
                retryText: ""
            }
        }
    }
    Component {
        id: noTemplates
        Card {
            StateCard {
                objectName: "posterEmpty"
                kind: StateCard.Empty
                iconName: "palette"
                title: "暂无可用海报类型"
                text: "海报类型初始化失败，请刷新页面或检查服务端状态。"
                retryText: ""
            }
        }
    }

    Component {
        id: editor
        ColumnLayout {
            spacing: AppTheme.space.cozy

            // Toolbar
            Flow {
                Layout.fillWidth: true
                spacing: AppTheme.space.compact
                ColumnLayout {
                    spacing: AppTheme.space.hairline
                    width: 260
                    Heading { text: "海报工作台"; font.pixelSize: AppTheme.titleLarge.size; font.weight: AppTheme.titleLarge.weight }
                    Caption { text: "自研算法整图设计 · 文案驱动 · 成图下载" }
                }
                ProductPicker {
                    objectName: "posterProductChooser"
                    width: 260
                    chooser: page.pageState.chooser
                }
                ToolbarButton {
                    objectName: "saveDraft"
                    text: page.pageState.saving ? "保存中" : "保存草稿"
                    iconName: "cloud-done"
                    busy: page.pageState.saving
                    enabled: !page.pageState.saving
                    onClicked: page.pageState.saveDraft()
                }
                ToolbarButton {
                    objectName: "downloadPoster"
                    text: "下载算法生成海报"
                    iconName: "download"
                    enabled: page.pageState.canDownload
                    onClicked: page.pageState.downloadAiPoster()
                }
                ToolbarButton {
                    objectName: "generatePoster"
                    text: page.pageState.generateButtonText
                    iconName: "sparkle"
                    filled: true
                    busy: page.pageState.generatingAi
                    enabled: page.pageState.canGenerate
                    onClicked: page.pageState.generateAiDesign()
                }
            }

            // Work area: side by side from 980, stacked below.
            GridLayout {
                Layout.fillWidth: true
                columns: page.wide ? (page.hasPosters ? 3 : 2) : 1
                columnSpacing: AppTheme.space.cozy
                rowSpacing: AppTheme.space.cozy
                PosterSourcePanel {
                    pageState: page.pageState
                    Layout.preferredWidth: page.wide ? 306 : -1
                    Layout.fillWidth: !page.wide
                    Layout.preferredHeight: page.wide ? 760 : 680
                }
                GeneratedPostersPanel {
                    visible: page.hasPosters
                    pageState: page.pageState
                    Layout.fillWidth: true
                    Layout.preferredHeight: page.wide ? 760 : 720
                }
                ContentPanel {
                    pageState: page.pageState
                    Layout.preferredWidth: page.wide ? (page.hasPosters ? 330 : 440) : -1
                    Layout.fillWidth: !page.wide || !page.hasPosters
                    Layout.preferredHeight: 760
                }
            }
        }
    }

    component ToolbarButton: Button {
        id: button
        property string iconName
        property bool busy: false
        property bool filled: false
        implicitHeight: 48
        leftPadding: AppTheme.space.large; rightPadding: AppTheme.space.large
        Accessible.name: text
        contentItem: Row {
            spacing: AppTheme.space.snug
            opacity: button.enabled || button.busy ? 1 : 0.45
            Spinner { running: button.busy; size: 15; color: button.filled ? AppTheme.white : AppTheme.surfaceText; anchors.verticalCenter: parent.verticalCenter }
            Icon { visible: !button.busy; name: button.iconName; size: 15; color: button.filled ? AppTheme.white : AppTheme.surfaceText; anchors.verticalCenter: parent.verticalCenter }
            Text { text: button.text; color: button.filled ? AppTheme.white : AppTheme.surfaceText; font.pixelSize: AppTheme.textSize.medium; font.weight: AppTheme.weight.semibold; anchors.verticalCenter: parent.verticalCenter }
        }
        background: Rectangle {
            radius: AppTheme.buttonRadius
            color: button.filled ? (button.enabled || button.busy ? AppTheme.primary : AppTheme.glass(0.12))
                                 : (button.hovered ? AppTheme.glass(0.08) : AppTheme.glass(0.04))
            border.color: button.activeFocus ? AppTheme.primarySoft : button.filled ? "transparent" : AppTheme.border
        }
    }
}
