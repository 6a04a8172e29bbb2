import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova

// The product images workbench: choices and originals on top, the generated results below.
Item {
    id: page
    objectName: "productImagesPage"
    required property ProductImagesPageState pageState
    readonly property bool wide: width >= 1180
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 20

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: panel.implicitHeight + 2 * AppTheme.cardPadding
            radius: AppTheme.cardRadius
            border.color: AppTheme.border
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.heroGradientStart }
                GradientStop { position: 1; color: AppTheme.heroGradientEnd }
            }
            ColumnLayout {
                id: panel
                x: AppTheme.cardPadding; y: AppTheme.cardPadding
                width: parent.width - 2 * AppTheme.cardPadding
                spacing: 18
                Heading {
                    text: "算法生成商品视觉套图"
                    Layout.fillWidth: true
                    font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                }
                BodyText {
                    text: "上传 1–4 张同一商品原图。自研算法会自动识别商品品类，并以商品身份为约束生成主视觉、场景、卖点和详情页视觉素材；单图也可补全合理视角与使用场景。"
                    Layout.fillWidth: true
                }
                ReferenceStrip {
                    visible: page.pageState.originals.originalCount > 0
                    pageState: page.pageState
                    Layout.fillWidth: true
                }
                ChoicePanel { pageState: page.pageState; Layout.fillWidth: true }
                ActionArea { pageState: page.pageState; wide: page.wide; Layout.fillWidth: true }
            }
        }

        Item {
            visible: page.pageState.loading
            Layout.fillWidth: true
            implicitHeight: 200
            BusyIndicator {
                anchors.centerIn: parent
                running: parent.visible
                palette.dark: AppTheme.secondary
                Accessible.name: "加载中"
            }
        }

        ResultsPanel {
            visible: !page.pageState.loading
            pageState: page.pageState
            cardWidth: page.wide ? 260 : 220
            Layout.fillWidth: true
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteGeneratedDialog"
        property string assetId
        confirmText: "删除"
        cancelText: "取消"
        onConfirmed: page.pageState.originals.deleteGeneratedAsset(assetId)
    }

    Connections {
        target: page.pageState.originals
        function onConfirmDeleteRequested(assetId, title, text) {
            deleteDialog.assetId = assetId
            deleteDialog.title = title
            deleteDialog.message = text
            deleteDialog.open()
        }
    }
}
