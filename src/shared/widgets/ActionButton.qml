import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A button with an icon and a label, outlined or `filled`; while `busy` a turning arc replaces the
// icon. `small` is the form inside cards; `tone` colours the label (e.g. a cancel in danger red).
// `shortcut` (an entry of `Shortcuts`) presses the button from the keyboard under its own enabled
// rule, and is named in the tooltip.
Button {
    id: button
    property string iconName
    property var shortcut: null
    property bool busy: false
    property bool filled: false
    property bool small: false
    property color tone: filled ? AppTheme.white : AppTheme.surfaceText
    implicitHeight: small ? AppTheme.control.small : AppTheme.control.large
    leftPadding: small ? AppTheme.space.cozy : AppTheme.space.large
    rightPadding: leftPadding
    Accessible.name: text
    Accessible.description: button.shortcut ? qsTr("快捷键 %1").arg(button.shortcut.text) : ""
    ToolTip.visible: hovered && button.shortcut !== null
    ToolTip.text: Shortcuts.tip(button.text, button.shortcut)
    ToolTip.delay: 600
    Shortcut {
        sequences: button.shortcut ? button.shortcut.keys : []
        enabled: button.shortcut !== null && button.enabled && button.visible
        onActivated: button.clicked()
    }
    contentItem: Row {
        spacing: AppTheme.space.snug
        opacity: button.enabled || button.busy ? 1 : 0.45
        Spinner {
            running: button.busy
            size: button.small ? AppTheme.control.iconSmall : AppTheme.control.icon
            color: button.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            visible: !button.busy && button.iconName.length > 0
            name: button.iconName
            size: button.small ? AppTheme.control.iconSmall : AppTheme.control.icon
            color: button.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: button.text
            color: button.tone
            font.pixelSize: button.small ? AppTheme.textSize.body : AppTheme.textSize.medium
            font.weight: AppTheme.weight.semibold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: button.small ? button.height / 2 : AppTheme.buttonRadius
        color: button.filled ? (button.enabled || button.busy ? AppTheme.primary : AppTheme.glass(0.12))
                             : (button.hovered && button.enabled ? AppTheme.glass(0.08) : AppTheme.glass(0.04))
        border.color: button.activeFocus ? AppTheme.primarySoft : button.filled ? "transparent" : AppTheme.border
    }
}
