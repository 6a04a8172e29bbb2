import QtQuick
import Kestrova.Jobs

// The jobs page's list. Its header and cards are built apart from the page, so they reach what
// they show through the list (`ListView.view as JobList`) instead of the page's ids.
ListView {
    required property JobsPageState pageState
    property bool roomy: false
    property bool sideBySide: false
    signal cancelRequested(string jobId)
}
