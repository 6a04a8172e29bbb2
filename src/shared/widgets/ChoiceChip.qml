import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared

// A pill with a text: tapped to edit or choose; with a remove button when `removable`.
Rectangle {
    id: chip
    property string label
    property bool removable: false
    signal tapped()
    signal removed()
    implicitWidth: chipRow.implicitWidth + 20
    implicitHeight: 30
    radius: AppTheme.chipRadius
    color: AppTheme.tint(AppTheme.primary, 0.14)
    border.color: tapArea.activeFocus ? AppTheme.primarySoft : AppTheme.tint(AppTheme.primary, 0.35)
    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: AppTheme.space.snug
        AbstractButton {
            id: tapArea
            objectName: chip.objectName.length > 0 ? chip.objectName + ":tap" : ""
            text: chip.label
            focusPolicy: Qt.StrongFocus
            Accessible.name: chip.label
            onClicked: chip.tapped()
            Keys.onDeletePressed: if (chip.removable) chip.removed()
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Text { text: chip.label; color: AppTheme.chipText; font.pixelSize: AppTheme.textSize.small }
            background: Item {}
        }
        AbstractButton {
            visible: chip.removable
            text: qsTr("删除")
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTr("删除 %1").arg(chip.label)
            onClicked: chip.removed()
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Text { text: "✕"; color: AppTheme.primarySoft; font.pixelSize: AppTheme.textSize.tiny }
            background: Item { implicitWidth: 16; implicitHeight: 16 }
        }
    }
}
