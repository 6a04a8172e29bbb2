import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A tick box in the program's colours; its accessible name is the thing it ticks.
CheckBox {
    id: box
    padding: AppTheme.space.snug
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, implicitIndicatorHeight + topPadding + bottomPadding)
    indicator: Rectangle {
        implicitWidth: 20; implicitHeight: 20
        x: box.leftPadding
        y: (box.height - height) / 2
        radius: AppTheme.corner.tiny + 2
        color: box.checked ? AppTheme.primary : "transparent"
        border.color: box.activeFocus ? AppTheme.primarySoft : box.checked ? AppTheme.primary : AppTheme.mutedText
        border.width: 1.5
        Icon { anchors.centerIn: parent; visible: box.checked; name: "check"; size: AppTheme.control.iconSmall; color: AppTheme.white }
    }
    contentItem: Item {}
}
