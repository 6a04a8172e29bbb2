pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared

// A picture large: fitted at first; wheel or pinch zooms around the pointer, dragging pans,
// a double click fits it again. Keys: ← and → step to the picture before or after, + and - zoom,
// 0 fits, up and down (and Shift with ← →) pan, Escape closes.
Popup {
    id: preview
    property string source
    property string title
    property bool hasPrevious: false
    property bool hasNext: false
    signal previousRequested()
    signal nextRequested()
    readonly property real fitScale: picture.implicitWidth > 0
        ? Math.min(viewer.width / picture.implicitWidth, viewer.height / picture.implicitHeight, 1) : 1
    property real zoom: 1  // relative to the fitted size

    function openWith(url, name) {
        source = url
        title = name
        open()
        fit()
    }
    function fit() {
        zoom = 1
        flick.contentX = 0
        flick.contentY = 0
    }
    // Zooms by `factor`, keeping the picture point under (x, y) of the viewer where it is.
    function zoomAt(factor, x, y) {
        const next = Math.max(1, Math.min(8, zoom * factor))
        if (next === zoom) return
        const px = (flick.contentX + x) / flick.contentWidth
        const py = (flick.contentY + y) / flick.contentHeight
        zoom = next
        flick.contentX = Math.max(0, Math.min(flick.contentWidth - viewer.width, px * flick.contentWidth - x))
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - viewer.height, py * flick.contentHeight - y))
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 2)
    width: Math.min(1100, parent.width - 48)
    height: Math.min(820, parent.height - 48)
    padding: 0
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.previewBackground; border.color: AppTheme.border }

    // A child rather than `contentItem`, so the ids inside need not be created ahead of the popup.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space.cozy
            Heading { text: preview.title; elide: Text.ElideRight; Layout.fillWidth: true }
            IconButton {
                objectName: "previewPrevious"
                visible: preview.hasPrevious || preview.hasNext
                enabled: preview.hasPrevious
                iconName: "arrow-right"
                rotation: 180
                tip: qsTr("上一张")
                shortcut: Shortcuts.previous
                onClicked: preview.previousRequested()
            }
            IconButton {
                objectName: "previewNext"
                visible: preview.hasPrevious || preview.hasNext
                enabled: preview.hasNext
                iconName: "arrow-right"
                tip: qsTr("下一张")
                shortcut: Shortcuts.next
                onClicked: preview.nextRequested()
            }
            IconButton {
                objectName: "previewZoomOut"
                enabled: preview.zoom > 1
                iconName: "minus"
                tip: qsTr("缩小")
                shortcut: Shortcuts.zoomOut
                onClicked: preview.zoomAt(0.8, viewer.width / 2, viewer.height / 2)
            }
            Caption {
                objectName: "previewZoom"
                text: Math.round(preview.zoom * preview.fitScale * 100) + "%"
                Accessible.name: qsTr("缩放 %1").arg(text)
            }
            IconButton {
                objectName: "previewZoomIn"
                enabled: preview.zoom < 8
                iconName: "plus"
                tip: qsTr("放大")
                shortcut: Shortcuts.zoomIn
                onClicked: preview.zoomAt(1.25, viewer.width / 2, viewer.height / 2)
            }
            IconButton {
                objectName: "previewFit"
                enabled: preview.zoom !== 1
                iconName: "mosaic"
                tip: qsTr("适合窗口")
                shortcut: Shortcuts.fit
                onClicked: preview.fit()
            }
            IconButton {
                objectName: "previewClose"
                iconName: "close"
                tip: Shortcuts.tip(qsTr("关闭"), Shortcuts.close)
                onClicked: preview.close()
            }
        }
        Item {
            id: viewer
            objectName: "previewViewer"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: AppTheme.space.medium
            clip: true
            focus: true
            // Zoom and stepping are the header buttons' shortcuts; the keys left here pan.
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Left && (event.modifiers & Qt.ShiftModifier)) flick.contentX = Math.max(0, flick.contentX - 60)
                else if (event.key === Qt.Key_Right && (event.modifiers & Qt.ShiftModifier)) flick.contentX = Math.min(flick.contentWidth - width, flick.contentX + 60)
                else if (event.key === Qt.Key_Up) flick.contentY = Math.max(0, flick.contentY - 60)
                else if (event.key === Qt.Key_Down) flick.contentY = Math.min(flick.contentHeight - height, flick.contentY + 60)
                else return
                event.accepted = true
            }

            Flickable {
                id: flick
                anchors.fill: parent
                contentWidth: Math.max(width, picture.implicitWidth * preview.fitScale * preview.zoom)
                contentHeight: Math.max(height, picture.implicitHeight * preview.fitScale * preview.zoom)
                boundsBehavior: Flickable.StopAtBounds
                interactive: preview.zoom > 1
                // Handlers see the wheel before the Flickable would scroll with it.
                WheelHandler {
                    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                    onWheel: (event) => preview.zoomAt(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, point.position.x - flick.contentX, point.position.y - flick.contentY)
                }
                PinchHandler {
                    target: null
                    property real startZoom: 1
                    onActiveChanged: if (active) startZoom = preview.zoom
                    onActiveScaleChanged: preview.zoomAt(startZoom * activeScale / preview.zoom, centroid.position.x - flick.contentX, centroid.position.y - flick.contentY)
                }
                TapHandler {
                    onDoubleTapped: preview.fit()
                }
                Image {
                    id: picture
                    objectName: "previewImage"
                    source: preview.source
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    width: implicitWidth * preview.fitScale * preview.zoom
                    height: implicitHeight * preview.fitScale * preview.zoom
                    x: (flick.contentWidth - width) / 2
                    y: (flick.contentHeight - height) / 2
                    smooth: true
                    mipmap: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: preview.title
                }
            }
            StateCard {
                anchors.centerIn: parent
                visible: picture.status === Image.Loading
                kind: StateCard.Loading
            }
            Caption {
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                text: qsTr("图片加载失败")
            }
        }
    }
}
