import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Auth
import Kestrova.App

// The workspace frame: sidebar, top bar with the account's status, and the routed page.
Rectangle {
    id: shell
    objectName: "appShell"
    color: AppTheme.background
    readonly property AppRouter router: AppContext.router
    readonly property AccountController account: AppContext.account

    KestrovaSidebar {
        id: sidebar
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
    }

    Rectangle {
        id: topBar
        objectName: "topBar"
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(92, topRow.implicitHeight + 2 * AppTheme.space.medium)
        color: AppTheme.topBar
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.glass(0.06) }

        RowLayout {
            id: topRow
            anchors.fill: parent
            anchors.leftMargin: 28
            anchors.rightMargin: AppTheme.space.section
            spacing: AppTheme.space.wide

            ColumnLayout {
                spacing: AppTheme.space.tiny
                Heading {
                    objectName: "pageTitle"
                    text: shell.router.pageTitle
                    color: AppTheme.white
                    font.pixelSize: AppTheme.titleLarge.size
                    font.weight: AppTheme.titleLarge.weight
                }
                BodyText { text: qsTr("与 Zorlet 官网同源的内容生产工作台"); color: AppTheme.bodyText; font.pixelSize: AppTheme.textSize.body }
            }

            Flickable {
                id: statusScroller
                Layout.fillWidth: true
                Layout.preferredHeight: statusRow.implicitHeight
                contentWidth: statusRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                interactive: contentWidth > width

                Row {
                    id: statusRow
                    x: Math.max(0, statusScroller.width - implicitWidth)
                    spacing: AppTheme.space.medium

                    // Looks like a search field; does not react to input.
                    Rectangle {
                        width: 280; height: AppTheme.control.field
                        radius: height / 2
                        color: AppTheme.surface
                        border.color: AppTheme.border
                        anchors.verticalCenter: parent.verticalCenter
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: AppTheme.space.large
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: AppTheme.space.compact
                            Icon { name: "search"; size: 18; color: AppTheme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                            BodyText { text: qsTr("搜索商品、模板、任务"); color: AppTheme.placeholderText; font.pixelSize: AppTheme.textSize.body; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                    StatusBadge {
                        objectName: "keyringBadge"
                        visible: shell.account.keyringWaiting
                        label: shell.account.keyringNotice
                        foreground: AppTheme.warningText
                        background: AppTheme.tint(AppTheme.warning, 0.10)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StatusBadge {
                        objectName: "serviceBadge"
                        label: shell.account.serviceStatusLabel
                        foreground: shell.account.serviceConnected ? AppTheme.successText : AppTheme.warningText
                        background: shell.account.serviceConnected ? AppTheme.tint(AppTheme.success, 0.10)
                                                                                     : AppTheme.tint(AppTheme.warning, 0.10)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StatusBadge {
                        objectName: "coinBadge"
                        label: qsTr("%1 点", "", Math.min(shell.account.quotaRemaining, 2147483647)).arg(shell.account.quotaRemaining)
                        foreground: AppTheme.coinText
                        background: AppTheme.tint(AppTheme.coin, 0.10)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StatusBadge {
                        objectName: "engineBadge"
                        label: shell.account.workflowEngineName
                        foreground: AppTheme.engineText
                        background: AppTheme.tint(AppTheme.engine, 0.10)
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    Button {
                        id: accountChip
                        objectName: "accountChip"
                        height: 52
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property string accountLine: shell.account.hasAccountSession ? shell.account.phoneMasked : qsTr("Zorlet 账户")
                        text: accountLine
                        Accessible.name: accountLine
                        onClicked: accountMenu.open()
                        contentItem: Row {
                            spacing: AppTheme.space.compact
                            Rectangle {
                                width: 34; height: 34; radius: height / 2
                                color: AppTheme.primary
                                anchors.verticalCenter: parent.verticalCenter
                                Text { anchors.centerIn: parent; text: "Z"; color: AppTheme.white; font.pixelSize: AppTheme.textSize.large; font.weight: AppTheme.weight.heavy }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: AppTheme.space.hairline
                                Text { text: accountChip.accountLine; color: AppTheme.white; font.pixelSize: AppTheme.textSize.body; font.weight: AppTheme.weight.semibold }
                                Text {
                                    objectName: "deviceName"
                                    text: shell.account.hasStudioSession ? AppContext.deviceName : qsTr("当前设备")
                                    color: AppTheme.mutedText
                                    font.pixelSize: AppTheme.textSize.tiny
                                }
                            }
                            Icon { name: "chevron-down"; size: AppTheme.control.icon; color: AppTheme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: accountChip.hovered ? AppTheme.glass(0.06) : AppTheme.glass(0.03)
                            border.color: AppTheme.border
                        }

                        Menu {
                            id: accountMenu
                            objectName: "accountMenu"
                            y: accountChip.height + AppTheme.space.snug
                            width: 240
                            background: Rectangle {
                                radius: AppTheme.corner.large
                                color: AppTheme.surface
                                border.color: AppTheme.border
                            }
                            MenuItem {
                                enabled: false
                                contentItem: Column {
                                    spacing: AppTheme.space.hairline
                                    BodyText { text: accountChip.accountLine; color: AppTheme.white; font.pixelSize: AppTheme.textSize.body; font.weight: AppTheme.weight.semibold }
                                    BodyText { text: qsTr("%1 点可用", "", Math.min(shell.account.quotaRemaining, 2147483647)).arg(shell.account.quotaRemaining); color: AppTheme.coinText; font.pixelSize: AppTheme.textSize.small }
                                }
                                background: Item {}
                            }
                            MenuSeparator { contentItem: Rectangle { implicitHeight: 1; color: AppTheme.divider } }
                            ShellMenuItem { text: qsTr("设置"); objectName: "menu:settings"; onTriggered: shell.router.go(Routes.settings) }
                            ShellMenuItem { text: qsTr("服务额度"); objectName: "menu:billing"; onTriggered: shell.router.go(Routes.billing) }
                            MenuSeparator { contentItem: Rectangle { implicitHeight: 1; color: AppTheme.divider } }
                            ShellMenuItem { text: qsTr("退出登录"); objectName: "menu:logout"; onTriggered: shell.account.requestLogout() }
                        }
                    }
                }
            }
        }
    }

    component ShellMenuItem: MenuItem {
        id: menuItem
        Accessible.name: text
        contentItem: Text {
            text: menuItem.text
            color: AppTheme.surfaceText
            font.pixelSize: AppTheme.textSize.medium
            leftPadding: AppTheme.space.tiny
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: AppTheme.corner.medium
            color: menuItem.highlighted ? AppTheme.tint(AppTheme.primary, 0.18) : "transparent"
        }
    }

    // The routed page: 24 px around it, at most 1560 wide, centred at the top.
    Rectangle {
        id: pageArea
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        gradient: Gradient {
            GradientStop { position: 0.0; color: AppTheme.shellGradientTop }
            GradientStop { position: 1.0; color: AppTheme.background }
        }
        clip: true

        Flickable {
            id: pageScroller
            objectName: "pageScroller"
            anchors.fill: parent
            contentHeight: pageLoader.height + 2 * AppTheme.space.section
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            // Tab moves focus through the page in reading order; the page scrolls so that the
            // focused control is in view.
            function reveal(target: Item) {
                let inside = false
                for (let at = target; at && !inside; at = at.parent) inside = at === pageLoader
                if (!inside) return
                const top = target.mapToItem(pageScroller.contentItem, 0, 0).y
                const margin = AppTheme.space.section
                if (top < contentY) {
                    contentY = Math.max(0, top - margin)
                } else if (top + target.height > contentY + height) {
                    contentY = Math.max(0, Math.min(contentHeight - height, top + target.height - height + margin))
                }
            }
            // A control taller than the view is left where it is (it would only jump).
            function revealFocused() {
                const focused = shell.Window.window ? shell.Window.window.activeFocusItem : null
                if (focused && focused.height < height) reveal(focused)
            }
            Connections {
                target: shell.Window.window
                function onActiveFocusItemChanged() { pageScroller.revealFocused() }
            }

            Loader {
                id: pageLoader
                objectName: "pageLoader"
                y: AppTheme.space.section
                x: (pageScroller.width - width) / 2
                width: Math.min(1560, pageScroller.width - 2 * AppTheme.space.section)
                height: Math.max(implicitHeight, pageScroller.height - 2 * AppTheme.space.section)
                // The page and its state arrive together, so an old page never sees a new state.
                function showCurrent() {
                    source = ""
                    setSource(shell.router.pageUrl, { "pageState": shell.router.pageState })
                }
                Component.onCompleted: showCurrent()
                Connections {
                    target: shell.router
                    function onLocationChanged() { pageLoader.showCurrent() }
                }
            }
        }
    }

    // Keys of the whole workspace: the shortcuts sheet, and F5 for pages that can load again
    // (not while they are loading, so two loads never race).
    Shortcut {
        objectName: "helpShortcut"
        sequences: Shortcuts.help.keys
        onActivated: shortcutsSheet.open()
    }
    Shortcut {
        sequences: Shortcuts.refresh.keys
        enabled: shell.router.pageState !== null && shell.router.pageState.refreshable && !shell.router.pageState.loading
        onActivated: shell.router.pageState.refresh()
    }
    ShortcutsSheet { id: shortcutsSheet; objectName: "shortcutsSheet" }

    SnackBarHost {
        id: snackBar
        objectName: "snackBar"
        onOpenFolder: (folder) => shell.router.openFolder(folder)
        Connections {
            target: shell.router
            function onMessageShown(text) { snackBar.show(text) }
            function onFolderMessageShown(text, folder) { snackBar.showWithFolder(text, folder) }
        }
    }
}
