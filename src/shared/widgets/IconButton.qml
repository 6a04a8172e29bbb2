import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A small square button showing only an icon; `tip` is its tool tip and what a screen reader says.
ToolButton {
    id: button
    property string iconName
    property string tip
    property bool danger: false
    property int iconSize: AppTheme.control.icon
    implicitWidth: AppTheme.control.iconButton
    implicitHeight: AppTheme.control.iconButton
    Accessible.name: tip
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.text: tip
    contentItem: Icon {
        name: button.iconName
        size: button.iconSize
        color: !button.enabled ? AppTheme.mutedText : button.danger ? AppTheme.dangerText : AppTheme.labelText
    }
    background: Rectangle {
        radius: AppTheme.corner.medium
        color: button.hovered ? AppTheme.glass(0.08) : "transparent"
        border.color: button.visualFocus ? AppTheme.primarySoft : "transparent"
    }
}
