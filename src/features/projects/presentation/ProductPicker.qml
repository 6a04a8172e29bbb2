import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Kestrova.Shared
import Kestrova.Products

// The product drop-down of the workbenches: the chooser's products by name, the chosen one
// shown, the hint while none is. A choice by pointer or by the arrow keys goes to the chooser.
ComboBox {
    id: picker
    required property ProductChooser chooser
    property string hint: "选择商品"
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    model: chooser.productList
    textRole: "name"
    valueRole: "id"
    currentIndex: chooser.chosenIndex
    displayText: currentIndex < 0 ? hint : currentText
    Accessible.name: "选择商品"
    Accessible.description: displayText
    onActivated: (index) => chooser.choose(valueAt(index))

    contentItem: Text {
        leftPadding: 16
        rightPadding: 36
        text: picker.displayText
        color: picker.currentIndex < 0 ? AppTheme.placeholderText : AppTheme.surfaceText
        font.pixelSize: AppTheme.textSize.medium
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    indicator: Icon {
        name: "chevron-down"; size: 16; color: AppTheme.mutedText
        x: picker.width - width - 14; y: (picker.height - height) / 2
    }
    background: Rectangle {
        radius: AppTheme.fieldRadius
        color: AppTheme.surface
        border.color: picker.activeFocus ? AppTheme.primary : AppTheme.border
    }
    delegate: ItemDelegate {
        id: option
        required property string name
        required property int index
        width: picker.width
        text: name
        Accessible.name: name
        highlighted: picker.highlightedIndex === index
        contentItem: Text { text: option.text; color: AppTheme.surfaceText; font.pixelSize: AppTheme.textSize.medium; elide: Text.ElideRight }
        background: Rectangle { color: option.highlighted ? AppTheme.tint(AppTheme.primary, 0.18) : "transparent" }
    }
    popup.background: Rectangle { radius: AppTheme.panelRadius; color: AppTheme.popup; border.color: AppTheme.border }
}
