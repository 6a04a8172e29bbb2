pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// The product facts handed to the engine this time.
ColumnLayout {
    id: selector
    required property LibraryState library
    spacing: AppTheme.space.compact

    SectionLabel {
        text: qsTr("本次提供给自研算法引擎的商品资料")
        caption: qsTr("商品名称和类目始终参与生成；以下信息可按本次出图需要多选，不会自动显示为画面文字。")
    }
    Caption {
        visible: selector.library.contextChips.count === 0
        text: qsTr("当前商品还没有可选资料。请到“商品中心”新增商品时补充品牌、材质、目标人群、使用场景或商品故事。")
        Layout.fillWidth: true
    }
    Flow {
        visible: selector.library.contextChips.count > 0
        Layout.fillWidth: true
        spacing: AppTheme.space.small
        Repeater {
            model: selector.library.contextChips
            delegate: FilterChip {
                required property string value
                required property bool selected
                required label
                objectName: "contextChip:" + value
                checkable: false
                checked: selected
                onClicked: selector.library.toggleProductContextField(value)
            }
        }
    }
}
