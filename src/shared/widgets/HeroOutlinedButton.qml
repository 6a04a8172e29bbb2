import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// The outlined button of the full-screen gradient pages.
Button {
    id: control
    implicitHeight: AppTheme.heroButtonHeight
    font.pixelSize: AppTheme.textSize.medium
    font.weight: AppTheme.weight.semibold
    Accessible.name: text
    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? AppTheme.white : AppTheme.glass(0.40)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: AppTheme.heroButtonRadius
        color: control.enabled ? (control.hovered ? AppTheme.glass(0.08) : AppTheme.glass(0.03))
                               : AppTheme.glass(0.02)
        border.width: 1
        border.color: AppTheme.glass(0.32)
    }
}
