import QtQuick
import QtQuick.Layouts
import Kestrova.Shared

// The small heading of a part of a card, with an optional caption under it.
ColumnLayout {
    id: section
    property string text
    property string caption
    Layout.fillWidth: true
    spacing: AppTheme.space.hairline
    Heading {
        text: section.text
        Layout.fillWidth: true
        font.pixelSize: AppTheme.titleSmall.size
        font.weight: AppTheme.titleSmall.weight
    }
    Caption { visible: section.caption.length > 0; text: section.caption; Layout.fillWidth: true }
}
