pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// The themed drop-down. `hint` stands in the box while nothing is chosen; `large` is the
// taller form of the pages' top rows.
ComboBox {
    id: select
    property string hint
    property bool large: false
    implicitHeight: large ? AppTheme.control.large : AppTheme.control.field
    displayText: currentIndex < 0 && hint.length > 0 ? hint : currentText
    Accessible.name: hint
    opacity: enabled ? 1 : 0.5
    Accessible.description: displayText
    contentItem: Text {
        leftPadding: AppTheme.space.cozy
        rightPadding: AppTheme.space.page
        text: select.displayText
        color: select.currentIndex < 0 ? AppTheme.placeholderText : AppTheme.surfaceText
        font.pixelSize: select.large ? AppTheme.textSize.medium : AppTheme.textSize.body
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    indicator: Icon {
        name: "chevron-down"
        size: AppTheme.control.icon
        color: AppTheme.mutedText
        x: select.width - width - AppTheme.space.medium
        y: (select.height - height) / 2
    }
    background: Rectangle {
        radius: select.large ? AppTheme.fieldRadius : AppTheme.panelRadius
        color: AppTheme.surface
        border.color: select.activeFocus ? AppTheme.primary : AppTheme.border
    }
    delegate: ItemDelegate {
        id: option
        required property int index
        required property var model
        width: select.width
        // A list of plain texts has no roles: its entry is the text.
        text: select.textRole.length > 0 ? option.model[select.textRole] : option.model.modelData
        Accessible.name: option.text
        highlighted: select.highlightedIndex === option.index
        contentItem: Text {
            text: option.text
            color: AppTheme.surfaceText
            font.pixelSize: AppTheme.textSize.medium
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: option.highlighted ? AppTheme.tint(AppTheme.primary, 0.18) : "transparent" }
    }
    popup.background: Rectangle { radius: AppTheme.panelRadius; color: AppTheme.popup; border.color: AppTheme.border }
}
