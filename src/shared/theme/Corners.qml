import QtQuick

// Corner radii. Pills and round dots take half their own height instead.
QtObject {
    readonly property int hairline: 2
    readonly property int tiny: 4
    readonly property int small: 8
    readonly property int medium: 10
    readonly property int tile: 12
    readonly property int panel: 14
    readonly property int large: 16
    readonly property int button: 18
    readonly property int dialog: 20
    readonly property int section: 22
    readonly property int card: 24
    readonly property int hero: 28
}
