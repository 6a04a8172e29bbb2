pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Export

// The record of saved files: the filters stay on top, the list below scrolls by itself and asks
// for the next rows as it nears its end, so only the rows in view exist.
Item {
    id: page
    objectName: "savedFilesPage"
    required property SavedFilesPageState pageState
    implicitHeight: 0  // fills the shell's viewport and scrolls its own list
    readonly property bool showsList: !pageState.loading && pageState.errorText.length === 0 && list.count > 0

    ColumnLayout {
        anchors.fill: parent
        spacing: AppTheme.space.large

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.large
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space.snug
                Heading {
                    text: qsTr("保存记录")
                    font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                    Layout.fillWidth: true
                }
                BodyText {
                    text: qsTr("程序保存过的每一张图片和海报都记在这里：可以打开、在文件夹中显示，或按其他规格再导出一份。移除或清空记录不会删除文件。")
                    Layout.fillWidth: true
                }
            }
            ActionButton {
                objectName: "clearSavedFiles"
                text: qsTr("清空记录")
                iconName: "trash"
                tone: AppTheme.dangerText
                enabled: page.pageState.canClear
                Layout.alignment: Qt.AlignTop
                onClicked: clearDialog.open()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.compact
            AppTextField {
                id: searchField
                objectName: "savedFilesSearch"
                label: qsTr("搜索商品")
                iconName: "search"
                placeholderText: qsTr("输入商品名称")
                text: page.pageState.searchText
                Layout.fillWidth: true
                Layout.minimumWidth: 200
                onTextEdited: page.pageState.setSearchText(text)
                onAccepted: page.pageState.applyNow()
                Accessible.description: qsTr("快捷键 %1").arg(Shortcuts.find.text)
                Shortcut {
                    sequences: Shortcuts.find.keys
                    onActivated: {
                        searchField.forceActiveFocus(Qt.ShortcutFocusReason)
                        searchField.selectAll()
                    }
                }
            }
            Select {
                objectName: "savedFilesPlatform"
                hint: qsTr("平台")
                Accessible.name: qsTr("平台")
                model: page.pageState.platformChoices
                textRole: "label"
                valueRole: "value"
                currentIndex: page.pageState.platformIndex
                Layout.preferredWidth: 150
                Layout.preferredHeight: searchField.implicitHeight
                onActivated: (index) => page.pageState.choosePlatform(index)
            }
            Select {
                objectName: "savedFilesKind"
                hint: qsTr("类型")
                Accessible.name: qsTr("类型")
                model: page.pageState.kindChoices
                textRole: "label"
                valueRole: "value"
                currentIndex: page.pageState.kindIndex
                Layout.preferredWidth: 150
                Layout.preferredHeight: searchField.implicitHeight
                onActivated: (index) => page.pageState.chooseKind(index)
            }
            Select {
                objectName: "savedFilesDates"
                hint: qsTr("时间")
                Accessible.name: qsTr("时间范围")
                model: page.pageState.dateRangeChoices
                currentIndex: page.pageState.dateRangeIndex
                Layout.preferredWidth: 150
                Layout.preferredHeight: searchField.implicitHeight
                onActivated: (index) => page.pageState.chooseDateRange(index)
            }
        }

        RowLayout {
            visible: page.pageState.customDates
            Layout.fillWidth: true
            spacing: AppTheme.space.compact
            AppTextField {
                objectName: "savedFilesFrom"
                label: qsTr("开始")
                placeholderText: "yyyy-MM-dd"
                maximumLength: 10
                text: page.pageState.fromText
                Layout.preferredWidth: 180
                onTextEdited: page.pageState.setFromText(text)
                onAccepted: page.pageState.applyNow()
            }
            BodyText { text: qsTr("至"); Layout.alignment: Qt.AlignVCenter }
            AppTextField {
                objectName: "savedFilesTo"
                label: qsTr("结束")
                placeholderText: "yyyy-MM-dd"
                maximumLength: 10
                text: page.pageState.toText
                Layout.preferredWidth: 180
                onTextEdited: page.pageState.setToText(text)
                onAccepted: page.pageState.applyNow()
            }
            BodyText {
                objectName: "savedFilesDateProblem"
                visible: text.length > 0
                text: page.pageState.dateProblem
                color: AppTheme.dangerText
                Layout.fillWidth: true
            }
            Item { Layout.fillWidth: true; visible: page.pageState.dateProblem.length === 0 }
        }

        BodyText {
            objectName: "savedFilesCount"
            visible: !page.pageState.loading && page.pageState.errorText.length === 0
            text: page.pageState.countLine
            color: AppTheme.labelText
            font.weight: AppTheme.weight.semibold
            Layout.fillWidth: true
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StateCard {
                objectName: "savedFilesLoading"
                visible: page.pageState.loading
                anchors.centerIn: parent
                width: Math.min(parent.width, 360)
                kind: StateCard.Loading
                text: qsTr("正在读取保存记录")
            }
            Card {
                visible: !page.pageState.loading && page.pageState.errorText.length > 0
                width: parent.width
                StateCard {
                    objectName: "savedFilesError"
                    kind: StateCard.Failure
                    iconName: "error"
                    text: page.pageState.errorText
                    retryText: qsTr("重试")
                    onRetry: page.pageState.reload()
                }
            }
            Card {
                visible: !page.pageState.loading && page.pageState.errorText.length === 0
                         && page.pageState.emptyText.length > 0
                width: parent.width
                StateCard {
                    objectName: "savedFilesEmpty"
                    kind: StateCard.Empty
                    text: page.pageState.emptyText
                }
            }

            ListView {
                id: list
                objectName: "savedFilesList"
                anchors.fill: parent
                visible: page.showsList
                clip: true
                spacing: AppTheme.space.compact
                reuseItems: true
                cacheBuffer: 600
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Accessible.name: page.pageState.countLine
                ScrollBar.vertical: ScrollBar {}
                model: page.pageState.recordList
                // Within a few screens of either end the next rows are asked for; the state ignores
                // the call while rows load or when there are none.
                function nearEnd() {
                    if (!page.showsList) return
                    const fromTop = contentY - originY
                    if (fromTop + 3 * height >= contentHeight) page.pageState.loadMore()
                    else if (fromTop < 2 * height) page.pageState.loadEarlier()
                }
                onContentYChanged: nearEnd()
                onHeightChanged: nearEnd()
                // After the new rows are laid out.
                onCountChanged: nearEndCheck.restart()
                // Enter opens the file of the row the arrow keys reached; a focused button keeps its own.
                Keys.onReturnPressed: (event) => {
                    const current = list.currentItem as SavedFileRow
                    const focused = list.Window.activeFocusItem
                    if (!current || (focused !== list && focused !== current)) {
                        event.accepted = false
                        return
                    }
                    if (!current.missing) page.pageState.openFile(current.recordId)
                }
                delegate: SavedFileRow {
                    width: list.width - AppTheme.space.compact
                    onOpenRequested: (recordId) => page.pageState.openFile(recordId)
                    onFolderRequested: (recordId) => page.pageState.showInFolder(recordId)
                    onExportRequested: (recordId, title) => exportDialog.openFor(recordId, title)
                    onRemoveRequested: (recordId) => page.pageState.removeRecord(recordId)
                }
                Timer {
                    id: nearEndCheck
                    interval: 0
                    onTriggered: list.nearEnd()
                }
                Connections {
                    target: page.pageState
                    function onLoadingMoreChanged() { nearEndCheck.restart() }
                }
            }
        }
    }

    ConfirmDialog {
        id: clearDialog
        objectName: "clearSavedFilesDialog"
        title: qsTr("清空记录")
        message: qsTr("清空全部保存记录？文件本身不会被删除。")
        confirmText: qsTr("清空")
        onConfirmed: page.pageState.clearAll()
    }

    SavedFileExportDialog {
        id: exportDialog
        pageState: page.pageState
    }
}
