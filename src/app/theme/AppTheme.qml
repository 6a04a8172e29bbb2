pragma Singleton
import QtQuick

// The one visual theme: a dark palette on the page background #070A12.
QtObject {
    readonly property color background: "#070A12"
    readonly property color primary: "#7C48FF"
    readonly property color primaryText: "#FFFFFF"
    readonly property color secondary: "#22D3EE"
    readonly property color secondaryText: "#000000"
    readonly property color error: "#CF6679"
    readonly property color errorText: "#000000"
    readonly property color surface: "#10182D"
    readonly property color surfaceText: "#F4F7FF"
    readonly property color border: "#26334F"
    readonly property color divider: "#26334F"
    readonly property color bodyText: "#A3B0C8"
    readonly property color topBar: "#0B1020"

    readonly property var fontFamilies: ["PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", "sans-serif"]
    readonly property string fontFamily: fontFamilies[0]

    readonly property int buttonRadius: 18
    readonly property int fieldRadius: 18
    readonly property int chipRadius: 999
    readonly property int cardRadius: 24
    readonly property real fieldBorderWidth: 1
    readonly property real fieldFocusBorderWidth: 1.2

    readonly property int heroButtonRadius: 20
    readonly property int heroButtonHeight: 54

    // Text styles: size, weight, colour, line height.
    readonly property QtObject headlineLarge: QtObject {
        readonly property int size: 32
        readonly property int weight: 800
        readonly property color color: "#F4F7FF"
    }
    readonly property QtObject headlineMedium: QtObject {
        readonly property int size: 28
        readonly property int weight: 800
        readonly property color color: "#F4F7FF"
    }
    readonly property QtObject titleLarge: QtObject {
        readonly property int size: 22
        readonly property int weight: 700
        readonly property color color: "#F4F7FF"
    }
    readonly property QtObject titleMedium: QtObject {
        readonly property int size: 16
        readonly property int weight: 600
        readonly property color color: "#F4F7FF"
    }
    readonly property QtObject bodyLarge: QtObject {
        readonly property int size: 16
        readonly property int weight: 400
        readonly property color color: "#A3B0C8"
        readonly property real lineHeight: 1.7
    }
    readonly property QtObject bodyMedium: QtObject {
        readonly property int size: 14
        readonly property int weight: 400
        readonly property color color: "#A3B0C8"
        readonly property real lineHeight: 1.7
    }
    readonly property QtObject labelMedium: QtObject {
        readonly property int size: 12
        readonly property int weight: 500
        readonly property real letterSpacing: 0.1
    }
}
