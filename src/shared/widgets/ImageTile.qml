import QtQuick
import Kestrova.Shared

// A picture from an address, with a placeholder while it loads and a notice when it fails.
Rectangle {
    id: tile
    property url source
    property string description
    property string failureText: "图片加载失败"
    readonly property bool failed: picture.status === Image.Error
    radius: AppTheme.corner.tile
    color: AppTheme.thumbnail
    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: failed ? failureText : description
    Image {
        id: picture
        anchors.fill: parent
        source: tile.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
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
