import QtQuick
import Kestrova

// The window's content: hosts the routed pages and the update gate.
Rectangle {
    id: root
    objectName: "kestrovaRoot"
    anchors.fill: parent
    color: AppTheme.background
}
