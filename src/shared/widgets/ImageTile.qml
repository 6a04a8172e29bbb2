import QtQuick
import Kestrova.Shared

// A picture from an address, with a placeholder while it loads and a notice when it fails.
// With `opens` it is also a button (tap, or Space/Enter once reached with Tab) that emits
// `activated`, e.g. to show the picture large.
Rectangle {
    id: tile
    property url source
    property string description
    property string failureText: qsTr("图片加载失败")
    property bool opens: false
    // Tiles are thumbnails: decode at most this many pixels on the shorter side instead of the
    // whole picture. A fixed size, so resizing the tile never fetches the picture again.
    property int decodeSide: 512
    readonly property bool failed: picture.status === Image.Error
    signal activated()
    radius: AppTheme.corner.tile
    color: AppTheme.thumbnail
    clip: true
    activeFocusOnTab: opens
    border.color: activeFocus ? AppTheme.primarySoft : "transparent"
    border.width: activeFocus ? 2 : 0
    Accessible.role: opens ? Accessible.Button : Accessible.Graphic
    Accessible.name: failed ? failureText : description
    Accessible.onPressAction: if (tile.opens) tile.activated()
    Keys.onPressed: (event) => {
        if (!tile.opens) return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            tile.activated()
            event.accepted = true
        }
    }
    TapHandler { enabled: tile.opens; onTapped: tile.activated() }
    Image {
        id: picture
        anchors.fill: parent
        source: tile.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: tile.decodeSide
        sourceSize.height: tile.decodeSide
        visible: status === Image.Ready
    }
    Icon {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        name: tile.failed ? "cloud-off" : "layers"
        size: Math.min(tile.width, tile.height) / 3
        color: AppTheme.mutedText
    }
    Caption {
        visible: tile.failed && tile.height > 80
        text: tile.failureText
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: AppTheme.space.small
    }
}
