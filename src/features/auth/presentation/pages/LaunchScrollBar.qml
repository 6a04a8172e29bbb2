import QtQuick
import QtQuick.Controls.Basic

// The sign-in screen's scroll bar, attached to its Flickable as `ScrollBar.vertical` would be.
ScrollBar {
    id: bar
    objectName: "launchScrollBar"
    required property Flickable target
    Component.onCompleted: {
        parent = target
        target.ScrollBar.vertical = bar
    }
}
