import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared

// A generation on its way, in the shape of a result card.
Rectangle {
    id: card
    required property string key
    required property string title
    required property string countText
    required property string stageText
    required property bool hasProgress
    required property real progress
    required property string waitedText
    objectName: "pendingCard:" + key
    height: width * 4 / 3
    radius: AppTheme.buttonRadius
    color: AppTheme.glass(0.04)
    border.color: AppTheme.tint(AppTheme.primary, 0.5)
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("%1，%2，%3，%4").arg(title).arg(countText).arg(stageText).arg(waitedText)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: AppTheme.space.roomy
        spacing: AppTheme.space.compact
        BodyText { text: card.title; color: AppTheme.titleText; font.weight: AppTheme.weight.bold; Layout.fillWidth: true }
        Item { Layout.fillHeight: true }
        Spinner {
            Layout.alignment: Qt.AlignHCenter
            running: card.visible
            size: 44
            color: AppTheme.secondary
        }
        BodyText { text: card.countText; horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true }
        Caption { text: card.stageText; visible: text.length > 0; horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true }
        ProgressBar {
            visible: card.hasProgress
            value: card.progress
            Layout.fillWidth: true
            Accessible.name: qsTr("生成进度")
            background: Rectangle { implicitHeight: 4; radius: AppTheme.corner.hairline; color: AppTheme.glass(0.1) }
            contentItem: Item {
                implicitHeight: 4
                Rectangle { width: parent.width * card.progress; height: parent.height; radius: AppTheme.corner.hairline; color: AppTheme.secondary }
            }
        }
        Item { Layout.fillHeight: true }
        Caption { text: card.waitedText; horizontalAlignment: Text.AlignHCenter; Layout.fillWidth: true }
    }
}
