import QtQuick
import Kestrova.Materials

// The materials page's grid. Its header and tiles are built apart from the page, so they reach what
// they show through the grid (`GridView.view as MaterialGrid`) instead of the page's ids.
GridView {
    required property MaterialsPageState pageState
    property bool roomy: false
    property real tileWidth: 0
    property int gap: 0
}
