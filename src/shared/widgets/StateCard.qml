import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared

// What a part of a page shows instead of its content: loading, an error with a retry, or empty;
// with a title and an icon it stands centred on its own.
ColumnLayout {
    id: stateCard
    enum Kind { Loading, Failure, Empty }
    property int kind: StateCard.Loading
    property string iconName
    property string title
    property string text
    property string retryText: kind === StateCard.Failure ? qsTr("重新加载") : ""
    readonly property bool centred: title.length > 0
    signal retry()
    Layout.fillWidth: true
    spacing: AppTheme.space.compact
    BusyIndicator {
        visible: stateCard.kind === StateCard.Loading
        running: visible
        palette.dark: AppTheme.secondary
        Layout.alignment: stateCard.centred ? Qt.AlignHCenter : Qt.AlignLeft
        Accessible.name: stateCard.text.length > 0 ? stateCard.text : qsTr("加载中")
    }
    Icon {
        visible: stateCard.iconName.length > 0
        name: stateCard.iconName
        size: 40
        color: AppTheme.mutedText
        Layout.alignment: Qt.AlignHCenter
    }
    Heading {
        visible: stateCard.centred
        text: stateCard.title
        font.pixelSize: AppTheme.textSize.lead
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    BodyText {
        visible: stateCard.text.length > 0
        objectName: stateCard.objectName.length > 0 ? stateCard.objectName + "Text" : ""
        text: stateCard.text
        color: stateCard.kind === StateCard.Failure && !stateCard.centred ? AppTheme.dangerText : AppTheme.bodyText
        horizontalAlignment: stateCard.centred ? Text.AlignHCenter : Text.AlignLeft
        Layout.fillWidth: true
    }
    HeroOutlinedButton {
        objectName: stateCard.objectName.length > 0 ? stateCard.objectName + "Retry" : ""
        visible: stateCard.retryText.length > 0
        text: stateCard.retryText
        Layout.preferredWidth: stateCard.centred ? 200 : 140
        Layout.alignment: stateCard.centred ? Qt.AlignHCenter : Qt.AlignLeft
        onClicked: stateCard.retry()
    }
}
