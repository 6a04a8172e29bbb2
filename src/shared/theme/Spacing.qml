import QtQuick

// Gaps between items and inner margins, in pixels.
QtObject {
    readonly property int hairline: 2
    readonly property int tiny: 4
    readonly property int snug: 6
    readonly property int small: 8
    readonly property int compact: 10
    readonly property int medium: 12
    readonly property int cozy: 14
    readonly property int large: 16
    readonly property int roomy: 18
    readonly property int wide: 20
    readonly property int section: 24
    readonly property int page: 32
    readonly property int spacious: 40
}
