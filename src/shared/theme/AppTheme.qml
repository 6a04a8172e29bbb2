pragma Singleton
import QtQuick
import Kestrova.Shared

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

    // Text and accent colours of the pages.
    readonly property color white: "#FFFFFF"
    readonly property color titleText: "#FFFFFF"
    readonly property color labelText: "#D3DBF3"
    readonly property color mutedText: "#8D9ABB"
    readonly property color placeholderText: "#5B6A8A"
    readonly property color primarySoft: "#B9A2FF"
    readonly property color chipText: "#E9E1FF"
    readonly property color dangerText: "#FF7B86"
    readonly property color successText: "#86EFAC"
    readonly property color success: "#22C55E"
    readonly property color warningText: "#FCD34D"
    readonly property color warning: "#F59E0B"
    readonly property color coinText: "#D8B4FE"
    readonly property color coin: "#A855F7"
    readonly property color engineText: "#67E8F9"
    readonly property color engine: "#06B6D4"
    readonly property color infoText: "#5EEAD4"
    readonly property color cyanText: "#CFFAFE"
    readonly property color balanceShortText: "#FCA5A5"
    readonly property color balanceOkText: "#BAE6FD"
    readonly property color previewBackground: "#0F172A"
    readonly property color popup: "#141D35"
    readonly property color snackBar: "#1E2740"
    readonly property color thumbnail: "#2A2F6B"
    readonly property color shellGradientTop: "#0A0F1E"
    readonly property color launchBackground: "#050711"
    readonly property color shadow: Qt.rgba(0, 0, 0, 0.35)
    readonly property color veil: Qt.rgba(0, 0, 0, 0.24)
    readonly property color batchFailed: "#DC2626"
    readonly property color noticeText: "#FFA7AE"
    readonly property color gateVeil: Qt.rgba(0x07 / 255, 0x0A / 255, 0x12 / 255, 0.96)
    readonly property color launchGradientEnd: "#17345E"
    readonly property color heroGradientStart: "#1B1442"
    readonly property color heroGradientEnd: "#0E2A44"
    // Coin usage rows: credits (and free entries) green on dark green, deductions orange on dark brown.
    readonly property color usageCredit: "#4ADE80"
    readonly property color usageCreditTile: "#0F2E1E"
    readonly property color usageDeduction: "#FB923C"
    readonly property color usageDeductionTile: "#3A2414"

    // A recent product's cover when the service names no colour of its own.
    readonly property color coverFallback: "#DCE8FF"
    // Poster template tiles by poster type: a gradient from top-left to bottom-right.
    readonly property var posterGradients: ({
        "promotion": ["#D71D22", "#FFA13A"],
        "campaign": ["#173F70", "#1E8C89"],
        "new_product": ["#111827", "#2373A9"]
    })
    function posterGradient(posterType) { return posterGradients[posterType] || posterGradients["new_product"] }

    // A colour of the palette at another opacity (glass layers, tinted pills and borders).
    function tint(base, alpha) { return Qt.rgba(base.r, base.g, base.b, alpha) }
    function glass(alpha) { return Qt.rgba(1, 1, 1, alpha) }

    readonly property var fontFamilies: ["PingFang SC", "Microsoft YaHei", "Kestrova Sans", "Noto Sans CJK SC", "sans-serif"]
    readonly property string fontFamily: fontFamilies[0]

    readonly property int buttonRadius: 18
    readonly property int fieldRadius: 18
    readonly property int chipRadius: 999
    readonly property int cardRadius: 24
    readonly property real fieldBorderWidth: 1
    readonly property real fieldFocusBorderWidth: 1.2

    readonly property int heroButtonRadius: 20
    readonly property int heroButtonHeight: 54
    readonly property int panelRadius: 14
    readonly property int dialogRadius: 20
    readonly property int cardPadding: 24
    readonly property int snackBarDuration: 4000

    // Sizes, spacing, radii and weights: views take every measure from these scales.
    readonly property TextSizes textSize: TextSizes {}
    readonly property Corners corner: Corners {}
    readonly property Spacing space: Spacing {}
    readonly property FontWeights weight: FontWeights {}
    readonly property ControlSizes control: ControlSizes {}

    // Text styles: size, weight, colour, line height.
    readonly property TextStyle headlineLarge: TextStyle {
        size: 32
        weight: 800
        color: "#F4F7FF"
    }
    readonly property TextStyle headlineMedium: TextStyle {
        size: 28
        weight: 800
        color: "#F4F7FF"
    }
    readonly property TextStyle titleLarge: TextStyle {
        size: 22
        weight: 700
        color: "#F4F7FF"
    }
    readonly property TextStyle titleMedium: TextStyle {
        size: 16
        weight: 600
        color: "#F4F7FF"
    }
    readonly property TextStyle bodyLarge: TextStyle {
        size: 16
        weight: 400
        color: "#A3B0C8"
        lineHeight: 1.7
    }
    readonly property TextStyle bodyMedium: TextStyle {
        size: 14
        weight: 400
        color: "#A3B0C8"
        lineHeight: 1.7
    }
    readonly property TextStyle titleSmall: TextStyle {
        size: 14
        weight: 600
        color: "#FFFFFF"
    }
    readonly property TextStyle cardTitle: TextStyle {
        size: 18
        weight: 700
        color: "#FFFFFF"
    }
    readonly property TextStyle caption: TextStyle {
        size: 12
        weight: 400
        color: "#8D9ABB"
    }
    readonly property TextStyle labelMedium: TextStyle {
        size: 12
        weight: 500
        letterSpacing: 0.1
    }
}
