pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// Per-type image counts. Built with the page but kept offstage: counts follow the package and
// template choices.
ColumnLayout {
    id: output
    required property ProductImagesPageState pageState
    readonly property LibraryState library: pageState.library
    spacing: AppTheme.space.medium

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space.small
        Icon { name: "settings-small"; size: 18; color: AppTheme.labelText }
        BodyText { text: qsTr("自定义生成配置"); color: AppTheme.titleText; font.weight: AppTheme.weight.bold }
        Item { Layout.fillWidth: true }
        BodyText {
            text: output.library.outputSummary
            color: output.library.outputOverBalance ? AppTheme.balanceShortText : AppTheme.balanceOkText
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: AppTheme.space.medium
        Repeater {
            model: output.library.outputRows
            delegate: Rectangle {
                id: tile
                required property string type
                required property string label
                required property string description
                required property int count
                width: 250
                implicitHeight: tileColumn.implicitHeight + 2 * AppTheme.space.medium
                radius: AppTheme.panelRadius
                color: AppTheme.glass(0.04)
                border.color: count >= 1 ? AppTheme.balanceOkText : AppTheme.border
                ColumnLayout {
                    id: tileColumn
                    x: AppTheme.space.medium; y: AppTheme.space.medium
                    width: parent.width - 2 * AppTheme.space.medium
                    BodyText { text: tile.label; color: AppTheme.titleText; font.weight: AppTheme.weight.semibold }
                    Caption { text: tile.description; maximumLineCount: 2; elide: Text.ElideRight; Layout.fillWidth: true }
                    RowLayout {
                        IconButton { iconName: "minus"; enabled: tile.count > 0; tip: qsTr("减少%1").arg(tile.label); onClicked: output.pageState.generation.adjustOutputCount(tile.type, -1) }
                        BodyText { text: tile.count; color: AppTheme.titleText }
                        IconButton { iconName: "plus"; tip: qsTr("增加%1").arg(tile.label); onClicked: output.pageState.generation.adjustOutputCount(tile.type, 1) }
                    }
                }
            }
        }
    }
    Caption { text: qsTr("所有类型都使用自研算法场景融合，不再使用本地贴图摆放。"); Layout.fillWidth: true }
}
