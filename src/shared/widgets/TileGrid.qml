import QtQuick
import QtQuick.Layouts
import Kestrova.Shared

// Lays its children out in as many equal columns as fit, each at least `minimumTileWidth` wide and
// at most `maximumColumns` of them (0: no limit); a page with a rule of its own binds `columns`
// instead. Children take `tileWidth` as their Layout.preferredWidth. The grid's width comes only
// from outside (it fills its layout's width, or takes anchors or a width): its own limits are
// fixed here, because the children's sizes follow its width and must not feed back into it.
GridLayout {
    id: grid
    property real minimumTileWidth: 200
    property int maximumColumns: 0
    property int gap: AppTheme.space.medium
    readonly property int fittingColumns: Math.max(1, Math.floor((width + gap) / (minimumTileWidth + gap)))
    // Whole pixels: the layout places tiles on whole pixels, so fractions would add up past the edge.
    readonly property int tileWidth: Math.max(0, Math.floor((width - (columns - 1) * gap) / columns))
    columns: maximumColumns > 0 ? Math.min(maximumColumns, fittingColumns) : fittingColumns
    columnSpacing: gap
    rowSpacing: gap
    Layout.fillWidth: true
    Layout.minimumWidth: 0
    Layout.maximumWidth: Infinity
}
