import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// The button of a paid action: "label · N 点", a spinner and the busy text while it runs.
Button {
    id: control
    property string label
    property int cost: 0
    property bool busy: false
    property string busyText: qsTr("生成中")
    property string iconName: "sparkle"
    text: busy ? busyText : (cost > 0 ? qsTr("%1 · %2 点", "", cost).arg(label).arg(cost) : label)
    enabled: !busy
    Accessible.name: text
    contentItem: Row {
        spacing: AppTheme.space.snug
        BusyIndicator { visible: control.busy; running: visible; width: 16; height: 16; palette.dark: AppTheme.secondary }
        Icon { visible: !control.busy && control.iconName.length > 0; name: control.iconName; size: AppTheme.control.icon; color: AppTheme.secondary }
        Text { text: control.text; color: AppTheme.secondary; font.pixelSize: AppTheme.textSize.body; font.weight: AppTheme.weight.semibold }
    }
    background: Rectangle {
        radius: AppTheme.corner.large
        color: control.hovered ? AppTheme.tint(AppTheme.secondary, 0.08) : "transparent"
        border.color: AppTheme.tint(AppTheme.secondary, control.enabled ? 0.48 : 0.2)
    }
}
