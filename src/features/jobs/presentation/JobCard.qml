import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Jobs

// One job: what is made for which product, and its engine, status and times.
Rectangle {
    id: card
    required property string jobId
    required property bool image
    required property string productName
    required property string summary
    required property string stage
    required property string engine
    required property string status
    required property string startText
    required property string endText
    required property bool running
    required property bool cancelling
    property bool sideBySide: true
    signal cancelRequested(string jobId)
    objectName: "jobCard:" + jobId
    implicitHeight: body.implicitHeight + 2 * AppTheme.space.roomy
    radius: AppTheme.cardRadius
    color: AppTheme.surface
    border.color: AppTheme.border
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("%1，%2").arg(productName).arg(status)

    GridLayout {
        id: body
        x: AppTheme.space.roomy; y: AppTheme.space.roomy
        width: parent.width - 2 * AppTheme.space.roomy
        columns: card.sideBySide ? 2 : 1
        columnSpacing: AppTheme.space.large
        rowSpacing: AppTheme.space.medium
        RowLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: AppTheme.space.cozy
            Rectangle {
                implicitWidth: 48; implicitHeight: 48
                radius: AppTheme.panelRadius
                gradient: Gradient {
                    GradientStop { position: 0; color: card.image ? AppTheme.primary : AppTheme.engine }
                    GradientStop { position: 1; color: card.image ? AppTheme.coin : AppTheme.secondary }
                }
                Text { anchors.centerIn: parent; text: card.image ? qsTr("图") : qsTr("文"); color: AppTheme.white; font.pixelSize: AppTheme.textSize.lead; font.weight: AppTheme.weight.heavy }
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space.tiny
                BodyText { text: card.productName; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.title; font.weight: AppTheme.weight.bold; Layout.fillWidth: true }
                BodyText { text: card.summary; Layout.fillWidth: true }
                Caption { text: card.stage; visible: text.length > 0; Layout.fillWidth: true }
            }
        }
        ColumnLayout {
            Layout.alignment: card.sideBySide ? (Qt.AlignTop | Qt.AlignRight) : (Qt.AlignTop | Qt.AlignLeft)
            spacing: AppTheme.space.tiny
            BodyText { text: card.engine; color: AppTheme.primarySoft; font.weight: AppTheme.weight.bold }
            BodyText { text: card.status; color: AppTheme.titleText }
            Caption { text: card.startText }
            Caption { text: card.endText }
            ActionButton {
                objectName: "cancelJob:" + card.jobId
                visible: card.running
                small: true
                iconName: "stop"
                tone: AppTheme.dangerText
                text: card.cancelling ? qsTr("取消中...") : qsTr("取消任务")
                enabled: !card.cancelling
                onClicked: card.cancelRequested(card.jobId)
            }
        }
    }
}
