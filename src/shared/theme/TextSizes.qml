import QtQuick

// The type scale in pixels, for views that size a text themselves.
QtObject {
    readonly property int tiny: 11
    readonly property int small: 12
    readonly property int body: 13
    readonly property int medium: 14
    readonly property int large: 15
    readonly property int title: 16
    readonly property int brand: 17
    readonly property int subtitle: 18
    readonly property int lead: 20
    readonly property int heading: 22
    readonly property int headline: 26
    readonly property int display: 28
    readonly property int hero: 30
    readonly property int figure: 34
    readonly property int banner: 43
}
