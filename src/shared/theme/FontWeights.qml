import QtQuick

// The weights the views use; emphasis comes from these, never from a number in a view.
QtObject {
    readonly property int regular: Font.Normal
    readonly property int medium: Font.Medium
    readonly property int semibold: Font.DemiBold
    readonly property int bold: Font.Bold
    readonly property int heavy: Font.ExtraBold
}
