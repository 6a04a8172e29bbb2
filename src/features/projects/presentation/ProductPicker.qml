import QtQuick
import Kestrova.Shared
import Kestrova.Products

// The product drop-down of the workbenches: the chooser's products by name, the chosen one
// shown, the hint while none is. A choice by pointer or by the arrow keys goes to the chooser.
Select {
    id: picker
    required property ProductChooser chooser
    large: true
    hint: qsTr("选择商品")
    focusPolicy: Qt.StrongFocus
    model: picker.chooser.productList
    textRole: "name"
    valueRole: "id"
    currentIndex: picker.chooser.chosenIndex
    Accessible.name: qsTr("选择商品")
    onActivated: (index) => picker.chooser.choose(picker.valueAt(index))
}
