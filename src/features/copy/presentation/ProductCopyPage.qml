pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Copy

// The copy workbench: choose a product and a direction, generate plans, read any of them in full.
Item {
    id: page
    objectName: "productCopyPage"
    required property ProductCopyPageState pageState
    readonly property bool sideBySide: width >= 1080
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.space.wide

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: hero.implicitHeight + 2 * AppTheme.cardPadding
            radius: AppTheme.cardRadius
            border.color: AppTheme.border
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.heroGradientStart }
                GradientStop { position: 1; color: AppTheme.heroGradientEnd }
            }
            ColumnLayout {
                id: hero
                x: AppTheme.cardPadding; y: AppTheme.cardPadding
                width: parent.width - 2 * AppTheme.cardPadding
                spacing: AppTheme.space.cozy
                Heading {
                    text: qsTr("算法生成商品文案")
                    Layout.fillWidth: true
                    font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                }
                BodyText {
                    text: qsTr("每次生成都会成为商品下的一套独立内容方案，包含标题、Hook、海报内容、脚本和各平台文案。")
                    Layout.fillWidth: true
                }
                BodyText {
                    objectName: "strategyLine"
                    visible: text.length > 0
                    text: page.pageState.strategyLine
                    color: AppTheme.engineText
                    Layout.fillWidth: true
                }
                CopyControls { pageState: page.pageState; pageWidth: page.width; Layout.fillWidth: true }
            }
        }

        Item {
            visible: page.pageState.loading
            Layout.fillWidth: true
            implicitHeight: 200
            StateCard { anchors.centerIn: parent; kind: StateCard.Loading }
        }

        GridLayout {
            visible: !page.pageState.loading
            Layout.fillWidth: true
            columns: page.sideBySide ? 2 : 1
            columnSpacing: AppTheme.space.wide
            rowSpacing: AppTheme.space.wide
            ContentList {
                pageState: page.pageState
                Layout.preferredWidth: page.sideBySide ? 360 : -1
                Layout.fillWidth: !page.sideBySide
                Layout.alignment: Qt.AlignTop
            }
            ContentDetail {
                pageState: page.pageState
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
            }
        }
    }
}
