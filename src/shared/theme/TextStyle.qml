import QtQuick

// One text style: size, weight, colour and line height.
QtObject {
    property int size: 14
    property int weight: Font.Normal
    property color color: "#F4F7FF"
    property real lineHeight: 1
    property real letterSpacing: 0
}
