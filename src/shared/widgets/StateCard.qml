import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova

// What a part of a page shows instead of its content: loading, an error with a retry, or empty.
ColumnLayout {
    id: stateCard
    enum Kind { Loading, Failure, Empty }
    property int kind: StateCard.Kind.Loading
    property string text
    property string retryText: "重新加载"
    signal retry()
    Layout.fillWidth: true
    spacing: 10
    BusyIndicator {
        visible: stateCard.kind === StateCard.Kind.Loading
        running: visible
        palette.dark: AppTheme.secondary
        Accessible.name: stateCard.text.length > 0 ? stateCard.text : "加载中"
    }
    BodyText {
        visible: stateCard.text.length > 0
        objectName: stateCard.objectName.length > 0 ? stateCard.objectName + "Text" : ""
        text: stateCard.text
        color: stateCard.kind === StateCard.Kind.Failure ? AppTheme.dangerText : AppTheme.bodyText
        Layout.fillWidth: true
    }
    HeroOutlinedButton {
        visible: stateCard.kind === StateCard.Kind.Failure
        text: stateCard.retryText
        Layout.preferredWidth: 140
        onClicked: stateCard.retry()
    }
}
