import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A filled text field with its label, hint and leading icon; the label names it for screen readers.
TextField {
    id: field
    property string label
    property string iconName
    leftPadding: iconName.length > 0 ? 48 : 18
    rightPadding: AppTheme.space.roomy
    topPadding: 22
    bottomPadding: AppTheme.space.small
    implicitHeight: 58
    color: AppTheme.surfaceText
    placeholderTextColor: AppTheme.placeholderText
    selectionColor: AppTheme.primary
    font.pixelSize: AppTheme.textSize.large
    Accessible.name: label

    background: Rectangle {
        radius: AppTheme.fieldRadius
        color: AppTheme.surface
        border.width: field.activeFocus ? AppTheme.fieldFocusBorderWidth : AppTheme.fieldBorderWidth
        border.color: field.activeFocus ? AppTheme.primary : AppTheme.border
        opacity: field.enabled ? 1 : 0.6

        Icon {
            visible: field.iconName.length > 0
            name: field.iconName
            color: field.activeFocus ? AppTheme.primarySoft : AppTheme.mutedText
            size: 18
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space.roomy
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: field.label
            color: field.activeFocus ? AppTheme.primarySoft : AppTheme.mutedText
            font.pixelSize: AppTheme.textSize.tiny
            anchors.left: parent.left
            anchors.leftMargin: field.leftPadding
            anchors.top: parent.top
            anchors.topMargin: 7
        }
    }
}
