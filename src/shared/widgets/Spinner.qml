import QtQuick
import Kestrova.Shared

// A small turning arc for busy buttons; it keeps its colour inside a disabled control.
Icon {
    id: spinner
    property bool running: true
    name: "spinner"
    visible: running
    Accessible.ignored: true
    RotationAnimator on rotation {
        running: spinner.running && spinner.visible
        from: 0; to: 360
        duration: 900
        loops: Animation.Infinite
    }
}
