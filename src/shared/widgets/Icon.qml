import QtQuick
import Kestrova.Shared

// A line icon from the program's icon set, drawn in one colour.
Item {
    id: icon
    property string name
    property color color: AppTheme.white
    property int size: 20
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true
    Image {
        anchors.fill: parent
        sourceSize.width: icon.size * 2
        sourceSize.height: icon.size * 2
        source: icon.name.length > 0 ? "image://icon/" + icon.name + "?color=" + encodeURIComponent(String(icon.color)) : ""
        smooth: true
        asynchronous: true
    }
}
