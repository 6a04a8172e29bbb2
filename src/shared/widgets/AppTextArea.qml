import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A multi-line text entry with its label above the text; two to three lines high.
TextArea {
    id: area
    property string label
    property int maximumLength: 0
    leftPadding: AppTheme.space.roomy
    rightPadding: AppTheme.space.roomy
    topPadding: AppTheme.space.section
    bottomPadding: AppTheme.space.compact
    implicitHeight: Math.max(96, contentHeight + topPadding + bottomPadding)
    color: AppTheme.surfaceText
    placeholderTextColor: AppTheme.placeholderText
    selectionColor: AppTheme.primary
    font.pixelSize: AppTheme.textSize.large
    wrapMode: TextEdit.Wrap
    Accessible.name: label
    // Tab leaves the field instead of typing a tab.
    KeyNavigation.priority: KeyNavigation.BeforeItem
    Keys.onTabPressed: (event) => { nextItemInFocusChain().forceActiveFocus(); event.accepted = true }
    onTextChanged: if (maximumLength > 0 && text.length > maximumLength) remove(maximumLength, text.length)
    background: Rectangle {
        radius: AppTheme.fieldRadius
        color: AppTheme.surface
        border.width: area.activeFocus ? AppTheme.fieldFocusBorderWidth : AppTheme.fieldBorderWidth
        border.color: area.activeFocus ? AppTheme.primary : AppTheme.border
        Text {
            text: area.label
            color: area.activeFocus ? AppTheme.primarySoft : AppTheme.mutedText
            font.pixelSize: AppTheme.textSize.tiny
            x: area.leftPadding; y: 7
        }
    }
}
