import QtQuick
import QtQuick.Layouts
import Kestrova.Shared

// A rounded card of the workspace; its children are laid out in a column, under an optional title.
Rectangle {
    id: card
    property string title
    default property alias content: body.data
    property alias spacing: body.spacing
    implicitHeight: body.implicitHeight + 2 * AppTheme.cardPadding
    radius: AppTheme.cardRadius
    color: AppTheme.surface
    border.color: AppTheme.border
    ColumnLayout {
        id: body
        x: AppTheme.cardPadding; y: AppTheme.cardPadding
        width: parent.width - 2 * AppTheme.cardPadding
        height: parent.height - 2 * AppTheme.cardPadding
        spacing: AppTheme.space.medium
        Heading { visible: card.title.length > 0; text: card.title; Layout.fillWidth: true }
    }
}
