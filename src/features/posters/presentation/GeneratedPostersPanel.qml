pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Posters

// The posters the service made for this product: one large, the others as thumbnails.
Rectangle {
    id: panel
    required property PosterEditorPageState pageState
    radius: AppTheme.cardRadius
    color: AppTheme.surface
    border.color: AppTheme.border

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space.roomy
        spacing: AppTheme.space.medium
        Heading { text: qsTr("已生成海报 (%1)").arg(panel.pageState.posterCount); Layout.fillWidth: true }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Image {
                id: preview
                objectName: "posterPreview"
                anchors.fill: parent
                source: panel.pageState.previewUrl
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("已生成海报")
            }
            StateCard { anchors.centerIn: parent; visible: preview.status === Image.Loading; kind: StateCard.Loading }
            BodyText {
                anchors.centerIn: parent
                visible: preview.status === Image.Error
                text: qsTr("海报预览加载失败，请重新生成。")
            }
        }
        ListView {
            visible: panel.pageState.posterCount > 1
            Layout.fillWidth: true
            Layout.preferredHeight: 88
            orientation: ListView.Horizontal
            spacing: AppTheme.space.small
            clip: true
            model: panel.pageState.posterThumbnails
            delegate: AbstractButton {
                id: thumb
                required property string assetId
                required property string imageUrl
                required property bool selected
                objectName: "posterThumb:" + assetId
                width: 54
                height: 88
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTr("已生成海报")
                Accessible.checked: selected
                onClicked: panel.pageState.choosePosterAsset(assetId)
                contentItem: ImageTile { source: thumb.imageUrl; description: qsTr("已生成海报"); radius: AppTheme.corner.small }
                background: Rectangle { radius: AppTheme.corner.medium; color: "transparent"; border.color: thumb.selected ? AppTheme.primary : "transparent"; border.width: 2 }
            }
        }
    }
}
