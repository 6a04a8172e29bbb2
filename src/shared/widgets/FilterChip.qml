import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A pill that is on or off: filters and single choices among a few options.
AbstractButton {
    id: chip
    property string label
    checkable: true
    text: label
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: checked
    implicitWidth: implicitContentWidth + 28
    implicitHeight: 32
    contentItem: Text {
        text: chip.label
        color: chip.checked ? AppTheme.white : AppTheme.bodyText
        font.pixelSize: AppTheme.textSize.body
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: AppTheme.chipRadius
        color: chip.checked ? AppTheme.tint(AppTheme.primary, 0.45) : AppTheme.glass(0.03)
        border.color: chip.activeFocus || chip.checked ? AppTheme.primarySoft : AppTheme.border
    }
}
