import QtQuick
import Qt5Compat.GraphicalEffects

// A line icon from the program's icon set, tinted.
Item {
    id: icon
    property string name
    property color color: AppTheme.white
    property int size: 20
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        id: picture
        anchors.fill: parent
        source: icon.name.length > 0 ? "qrc:/Kestrova/assets/icons/" + icon.name + ".svg" : ""
        sourceSize: Qt.size(icon.size * 2, icon.size * 2)
        smooth: true
        visible: false
    }
    ColorOverlay {
        anchors.fill: picture
        source: picture
        color: icon.color
    }
}
