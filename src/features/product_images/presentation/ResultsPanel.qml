import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// What the engine made for the product: running generations first, then the groups of results.
Card {
    id: results
    objectName: "resultsPanel"
    required property ProductImagesPageState pageState
    readonly property GenerationState generation: pageState.generation
    property int cardWidth: 260
    spacing: AppTheme.space.cozy

    BodyText {
        objectName: "resultsHint"
        visible: !results.pageState.hasImageProject
        text: "先选择商品，再上传至少一张商品原图。"
        Layout.fillWidth: true
    }

    ColumnLayout {
        visible: results.pageState.hasImageProject
        Layout.fillWidth: true
        spacing: AppTheme.space.cozy

        RowLayout {
            Layout.fillWidth: true
            Heading { text: "算法生成结果"; Layout.fillWidth: true }
            Button {
                id: download
                objectName: "batchDownload"
                readonly property DownloadsState downloads: results.pageState.downloads
                text: downloads.buttonText
                enabled: downloads.buttonEnabled
                implicitHeight: 36
                leftPadding: AppTheme.space.cozy; rightPadding: AppTheme.space.cozy
                Accessible.name: text
                onClicked: downloads.showBatchPicker()
                contentItem: Row {
                    spacing: AppTheme.space.snug
                    opacity: download.enabled || download.downloads.downloading ? 1 : 0.45
                    Spinner { running: download.downloads.downloading; size: AppTheme.control.iconSmall; color: AppTheme.surfaceText; anchors.verticalCenter: parent.verticalCenter }
                    Icon { visible: !download.downloads.downloading; name: "download"; size: AppTheme.control.iconSmall; color: AppTheme.surfaceText; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: download.text; color: AppTheme.surfaceText; font.pixelSize: AppTheme.textSize.body; font.weight: AppTheme.weight.semibold; anchors.verticalCenter: parent.verticalCenter }
                }
                background: Rectangle {
                    radius: AppTheme.buttonRadius
                    color: download.hovered && download.enabled ? AppTheme.glass(0.06) : "transparent"
                    border.color: download.activeFocus ? AppTheme.primarySoft : AppTheme.border
                }
            }
        }
        Caption { text: "这里只展示算法生成的主图、场景图、卖点图和详情页视觉素材。"; Layout.fillWidth: true }

        Flow {
            visible: results.generation.pendingCards.count > 0
            Layout.fillWidth: true
            spacing: AppTheme.space.cozy
            Repeater {
                model: results.generation.pendingCards
                delegate: PendingPreviewCard { width: results.cardWidth }
            }
        }

        BodyText {
            objectName: "resultsEmpty"
            visible: results.generation.showEmptyHint
            text: "暂无算法生成结果。选择场景并生成后，图片会显示在这里。"
            Layout.fillWidth: true
        }

        Repeater {
            model: results.generation.resultGroups
            delegate: ColumnLayout {
                id: group
                required property string name
                required property string description
                required property KeyedListModel cards
                Layout.fillWidth: true
                spacing: AppTheme.space.small
                Heading {
                    text: group.name
                    Layout.fillWidth: true
                    font.pixelSize: AppTheme.titleMedium.size; font.weight: AppTheme.titleMedium.weight
                }
                Caption { text: group.description; Layout.fillWidth: true }
                Flow {
                    Layout.fillWidth: true
                    spacing: AppTheme.space.cozy
                    Repeater {
                        model: group.cards
                        delegate: ResultCard {
                            width: results.cardWidth
                            onPreviewRequested: results.pageState.downloads.openPreview(assetId)
                            onDownloadRequested: results.pageState.downloads.downloadAsset(assetId)
                            onDeleteRequested: results.pageState.originals.requestDeleteGenerated(assetId, fileName)
                        }
                    }
                }
            }
        }
    }
}
