import QtQuick
import Kestrova.Shared

// A small turning arc for busy buttons; it keeps its colour inside a disabled control.
// It turns in steps of 24° about 17 times a second (a turn in 900 ms) on the clock all spinners
// share (SpinnerTurn): an animator would have the window draw every frame, 60 a second, for as
// long as work runs, and a timer of each spinner's own would draw a frame for each of them.
Icon {
    id: spinner
    property bool running: true
    name: "spinner"
    visible: running
    rotation: turn.angle
    Accessible.ignored: true
    SpinnerTurn {
        id: turn
        running: spinner.running && spinner.visible
    }
}
