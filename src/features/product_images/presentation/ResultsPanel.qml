pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Kestrova.Shared
import Kestrova.Export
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
        text: qsTr("先选择商品，再上传至少一张商品原图。")
        Layout.fillWidth: true
    }

    ColumnLayout {
        visible: results.pageState.hasImageProject
        Layout.fillWidth: true
        spacing: AppTheme.space.cozy

        RowLayout {
            Layout.fillWidth: true
            Heading { text: qsTr("算法生成结果"); Layout.fillWidth: true }
            ExportPresetPicker {
                objectName: "exportPreset"
                choice: results.pageState.downloads.exportChoice
                enabled: !results.pageState.downloads.downloading
                Layout.preferredWidth: 180
                // As tall as the small button beside it.
                Layout.preferredHeight: batchDownload.height
            }
            ActionButton {
                id: batchDownload
                objectName: "batchDownload"
                small: true
                iconName: "download"
                shortcut: Shortcuts.save
                text: results.pageState.downloads.buttonText
                busy: results.pageState.downloads.downloading
                enabled: results.pageState.downloads.buttonEnabled
                onClicked: results.pageState.downloads.showBatchPicker()
            }
        }
        Caption { text: qsTr("这里只展示算法生成的主图、场景图、卖点图和详情页视觉素材。"); Layout.fillWidth: true }

        // A batch save: how far it is, which picture, and a way to stop it.
        RowLayout {
            objectName: "saveProgress"
            visible: results.pageState.downloads.downloading && results.pageState.downloads.progressText.length > 0
            Layout.fillWidth: true
            spacing: AppTheme.space.cozy
            ProgressBar {
                objectName: "saveProgressBar"
                from: 0
                to: 1
                value: results.pageState.downloads.progress
                Accessible.name: results.pageState.downloads.progressText
                Layout.preferredWidth: 160
            }
            Caption {
                objectName: "saveProgressText"
                text: results.pageState.downloads.cancelling ? qsTr("正在取消…") : results.pageState.downloads.progressText
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "cancelSave"
                small: true
                iconName: "stop"
                text: qsTr("取消")
                enabled: !results.pageState.downloads.cancelling
                onClicked: results.pageState.downloads.cancelSaving()
            }
        }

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
            text: qsTr("暂无算法生成结果。选择场景并生成后，图片会显示在这里。")
            Layout.fillWidth: true
        }

        Repeater {
            model: results.generation.resultGroups
            delegate: ColumnLayout {
                id: group
                required property string label
                required property string description
                required property KeyedListModel cards
                Layout.fillWidth: true
                spacing: AppTheme.space.small
                Heading {
                    text: group.label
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
                            id: result
                            width: results.cardWidth
                            onPreviewRequested: results.pageState.downloads.openPreview(result.assetId)
                            onDownloadRequested: results.pageState.downloads.downloadAsset(result.assetId)
                            onDeleteRequested: results.pageState.originals.requestDeleteGenerated(result.assetId, result.fileName)
                        }
                    }
                }
            }
        }
    }
}
