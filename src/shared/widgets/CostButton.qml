import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// The button of a paid action: "label · N 点", a spinner and the busy text while it runs.
Button {
    id: control
    property string label
    property int cost: 0
    property bool busy: false
    property string busyText: "生成中"
    property string iconName: "sparkle"
    text: busy ? busyText : (cost > 0 ? label + " · " + cost + " 点" : label)
    enabled: !busy
    Accessible.name: text
    contentItem: Row {
        spacing: 6
        BusyIndicator { visible: control.busy; running: visible; width: 16; height: 16; palette.dark: AppTheme.secondary }
        Icon { visible: !control.busy && control.iconName.length > 0; name: control.iconName; size: 16; color: AppTheme.secondary }
        Text { text: control.text; color: AppTheme.secondary; font.pixelSize: 13; font.weight: 600 }
    }
    background: Rectangle {
        radius: 16
        color: control.hovered ? AppTheme.tint(AppTheme.secondary, 0.08) : "transparent"
        border.color: AppTheme.tint(AppTheme.secondary, control.enabled ? 0.48 : 0.2)
    }
}
