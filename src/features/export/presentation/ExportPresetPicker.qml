import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared
import Kestrova.Export

// The export preset drop-down beside a save button: the chosen preset shown, its size, format
// and cap as the tip; a choice by pointer or by the arrow keys goes to the place's choice.
Select {
    id: picker
    required property ExportChoice choice
    focusPolicy: Qt.StrongFocus
    model: picker.choice.presetList
    textRole: "name"
    valueRole: "id"
    currentIndex: picker.choice.chosenIndex
    hint: qsTr("导出规格")
    Accessible.name: qsTr("导出规格")
    Accessible.description: qsTr("%1，%2").arg(picker.displayText).arg(picker.choice.chosenSummary)
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: picker.choice.chosenSummary
    onActivated: (index) => picker.choice.choose(picker.valueAt(index))
}
