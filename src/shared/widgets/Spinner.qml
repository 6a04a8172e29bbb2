import QtQuick
import Kestrova.Shared

// A small turning arc for busy buttons; it keeps its colour inside a disabled control.
// It turns in steps of 24° about 17 times a second (a turn in 900 ms): an animator would have the
// window draw every frame, 60 a second, for as long as work runs.
Icon {
    id: spinner
    property bool running: true
    name: "spinner"
    visible: running
    Accessible.ignored: true
    Timer {
        interval: 60
        repeat: true
        running: spinner.running && spinner.visible
        onTriggered: spinner.rotation = (spinner.rotation + 24) % 360
    }
}
