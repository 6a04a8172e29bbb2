import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A small square button showing only an icon; `tip` is its tool tip and what a screen reader says.
// `filled` is the primary form (the add button beside a field). `shortcut` (an entry of `Shortcuts`)
// presses it from the keyboard under its own enabled rule and is named in the tool tip.
ToolButton {
    id: button
    property string iconName
    property string tip
    property var shortcut: null
    property bool danger: false
    property bool filled: false
    property int iconSize: AppTheme.control.icon
    implicitWidth: AppTheme.control.iconButton
    implicitHeight: AppTheme.control.iconButton
    Accessible.name: tip
    Accessible.description: button.shortcut ? qsTr("快捷键 %1").arg(button.shortcut.text) : ""
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.text: Shortcuts.tip(tip, button.shortcut)
    Shortcut {
        sequences: button.shortcut ? button.shortcut.keys : []
        enabled: button.shortcut !== null && button.enabled && button.visible
        onActivated: button.clicked()
    }
    contentItem: Icon {
        name: button.iconName
        size: button.iconSize
        color: !button.enabled ? AppTheme.mutedText
             : button.filled ? AppTheme.white
             : button.danger ? AppTheme.dangerText : AppTheme.labelText
    }
    background: Rectangle {
        radius: button.filled ? AppTheme.panelRadius : AppTheme.corner.medium
        color: button.filled ? (button.down ? Qt.darker(AppTheme.primary, 1.15) : AppTheme.primary)
                             : button.hovered ? AppTheme.glass(0.08) : "transparent"
        border.color: button.visualFocus ? AppTheme.primarySoft : "transparent"
    }
}
