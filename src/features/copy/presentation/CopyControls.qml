pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Products
import Kestrova.Copy

// Product, platform, keywords and direction of the next generation, and the style chips.
ColumnLayout {
    id: controls
    required property ProductCopyPageState pageState
    property real pageWidth: 1200
    readonly property bool roomy: pageWidth >= 760
    spacing: AppTheme.space.cozy

    Flow {
        Layout.fillWidth: true
        spacing: AppTheme.space.compact
        ProductPicker {
            objectName: "copyProductChooser"
            width: controls.roomy ? 260 : parent.width
            chooser: controls.pageState.chooser
        }
        Select {
            objectName: "copyPlatformChooser"
            large: true
            width: 154
            hint: qsTr("平台")
            model: controls.pageState.platformOptions
            textRole: "label"
            valueRole: "key"
            currentIndex: controls.pageState.platformIndex
            onActivated: (index) => controls.pageState.choosePlatform(valueAt(index))
        }
        AppTextField {
            objectName: "copyKeywords"
            width: 190
            label: qsTr("关键词")
            placeholderText: qsTr("关键词，如：办公室咖啡")
            text: controls.pageState.keywords
            onTextChanged: if (text !== controls.pageState.keywords) controls.pageState.keywords = text
        }
        AppTextField {
            objectName: "copyDirection"
            width: controls.roomy ? 250 : parent.width
            label: qsTr("补充方向")
            placeholderText: qsTr("补充方向（可选）")
            text: controls.pageState.direction
            onTextChanged: if (text !== controls.pageState.direction) controls.pageState.direction = text
        }
        HeroFilledButton {
            objectName: "generateCopy"
            text: controls.pageState.generateButtonText
            busy: controls.pageState.generating
            enabled: controls.pageState.canGenerate
            implicitHeight: 52
            width: implicitWidth + 40
            onClicked: controls.pageState.generate()
        }
    }

    SectionLabel {
        text: qsTr("下一次生成方向")
        caption: qsTr("仅影响下一次生成；左侧已保存的文案方案不会被替换，点击即可随时切换查看。")
    }
    Flow {
        Layout.fillWidth: true
        spacing: AppTheme.space.small
        Repeater {
            model: controls.pageState.styles
            delegate: FilterChip {
                required property string modelData
                required property int index
                objectName: "styleChip:" + index
                label: controls.pageState.styleLabels[index] ?? modelData
                checkable: false
                checked: controls.pageState.style === modelData
                onClicked: controls.pageState.style = modelData
            }
        }
    }
}
