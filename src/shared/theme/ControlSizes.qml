import QtQuick

// Heights of controls and the sizes of their icons.
QtObject {
    readonly property int iconButton: 30
    readonly property int small: 36
    readonly property int regular: 40
    readonly property int field: 44
    readonly property int large: 48
    readonly property int hero: 54
    readonly property int iconSmall: 14
    readonly property int icon: 16
    readonly property int iconLarge: 20
}
