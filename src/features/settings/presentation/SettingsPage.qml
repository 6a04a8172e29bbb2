import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Settings

// This installation, the account, the client update, the balance, the engines, the price list,
// the connection, and below them the export presets.
Item {
    id: page
    objectName: "settingsPage"
    required property SettingsPageState pageState
    readonly property SettingsPageState s: pageState
    implicitHeight: column.implicitHeight

    // A label 92 px wide and its value in the rest of the row.
    component InfoLine: RowLayout {
        id: line
        property string label
        property string value
        Layout.fillWidth: true
        Layout.bottomMargin: AppTheme.space.compact
        spacing: 0
        // The padding keeps a longer (translated) label off its value: it wraps instead.
        BodyText {
            text: line.label; color: AppTheme.bodyText; rightPadding: AppTheme.space.small
            Layout.preferredWidth: 92; Layout.alignment: Qt.AlignTop
        }
        BodyText {
            text: line.value; color: AppTheme.surfaceText; font.weight: AppTheme.weight.semibold
            Layout.fillWidth: true
            Accessible.name: line.label + " " + text
        }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.space.roomy

        Heading {
            text: qsTr("设置")
            font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
            Layout.fillWidth: true
        }

        // Placed by hand: a layout whose columns follow its own width would keep re-laying itself out.
        Item {
            id: grid
            objectName: "settingsGrid"
            Layout.fillWidth: true
            readonly property bool wide: page.s.sideBySide(width)
            readonly property int columns: wide ? 2 : 1
            readonly property int gap: AppTheme.space.large
            readonly property real unit: (width - gap) / 12
            implicitHeight: wide ? Math.max(clientSide.implicitHeight, cardColumn.implicitHeight)
                                 : clientSide.implicitHeight + gap + cardColumn.implicitHeight

            // This client: the device, its logs and its notices.
            ColumnLayout {
                id: clientSide
                width: grid.wide ? grid.unit * 7 : grid.width
                spacing: AppTheme.space.large
                Rectangle {
                    id: clientCard
                    objectName: "clientCard"
                    Layout.fillWidth: true
                    implicitHeight: clientColumn.implicitHeight + 56
                    radius: AppTheme.cardRadius
                    color: AppTheme.surface
                    border.color: AppTheme.border
                    ColumnLayout {
                        id: clientColumn
                        x: 28; y: 28
                        width: parent.width - 56
                        spacing: AppTheme.space.medium
                        Heading {
                            text: qsTr("客户端信息"); Layout.fillWidth: true
                            font.pixelSize: AppTheme.titleLarge.size; font.weight: AppTheme.titleLarge.weight
                        }
                        BodyText {
                            text: qsTr("这里展示当前设备、客户端版本与公开引擎信息，确保产品内外表达与官网保持一致。")
                            lineHeight: 1.7; Layout.fillWidth: true
                        }
                        Rectangle { color: AppTheme.divider; implicitHeight: 1; Layout.fillWidth: true; Layout.topMargin: AppTheme.space.large; Layout.bottomMargin: AppTheme.space.large }
                        Heading {
                            text: qsTr("当前设备"); Layout.fillWidth: true
                            font.pixelSize: AppTheme.titleLarge.size; font.weight: AppTheme.titleLarge.weight
                        }
                        InfoLine { objectName: "deviceName"; label: qsTr("设备名称"); value: page.s.deviceName }
                        InfoLine { objectName: "deviceId"; label: qsTr("设备 ID"); value: page.s.deviceId }
                        InfoLine { objectName: "systemVersion"; label: qsTr("系统版本"); value: page.s.systemVersion }
                        InfoLine { objectName: "clientVersion"; label: qsTr("客户端版本"); value: page.s.clientVersion }
                        HeroOutlinedButton {
                            objectName: "openLogFolderButton"
                            leftPadding: 22; rightPadding: 22
                            text: qsTr("打开日志文件夹")
                            Accessible.description: page.s.logFolder
                            onClicked: page.s.openLogFolder()
                        }
                    }
                }

                Card {
                    objectName: "noticeCard"
                    Layout.fillWidth: true
                    title: qsTr("桌面通知")
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space.compact
                        TickBox {
                            id: noticeTick
                            objectName: "desktopNoticeTick"
                            checked: page.s.desktopNotifications
                            Accessible.name: noticeText.text
                            onToggled: page.s.desktopNotifications = checked
                        }
                        BodyText {
                            id: noticeText
                            Layout.fillWidth: true
                            text: qsTr("在其他窗口时，生成、批量任务、批量保存和更新下载完成后发送桌面通知")
                            color: AppTheme.surfaceText
                            MouseArea { anchors.fill: parent; onClicked: noticeTick.toggle() }
                        }
                    }
                }

                // Spoken at once: every open page changes in place, and the next start keeps it.
                Card {
                    objectName: "languageCard"
                    Layout.fillWidth: true
                    title: qsTr("语言")
                    Select {
                        objectName: "languageSelect"
                        hint: qsTr("语言")
                        Accessible.name: qsTr("界面语言")
                        model: page.s.languageChoices
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: page.s.languageIndex
                        Layout.preferredWidth: 240
                        onActivated: (index) => page.s.chooseLanguage(index)
                    }
                }
            }

            ColumnLayout {
                id: cardColumn
                objectName: "settingsColumn"
                x: grid.wide ? grid.unit * 7 + grid.gap : 0
                y: grid.wide ? 0 : clientSide.height + grid.gap
                width: grid.wide ? grid.unit * 5 : grid.width
                spacing: AppTheme.space.large

                Card {
                    objectName: "accountCard"
                    Layout.fillWidth: true
                    title: qsTr("Zorlet 账户")
                    InfoLine { objectName: "phone"; label: qsTr("登录手机号"); value: page.s.phoneText }
                    BodyText {
                        text: qsTr("该账户可用于恢复本产品的服务额度，并将逐步用于其他 Zorlet 产品。各产品的服务额度分别管理。")
                        Layout.fillWidth: true
                    }
                    HeroOutlinedButton {
                        objectName: "logoutButton"
                        leftPadding: 22; rightPadding: 22
                        text: qsTr("退出登录")
                        onClicked: page.s.logout()
                    }
                }

                Card {
                    objectName: "updateCard"
                    Layout.fillWidth: true
                    title: qsTr("客户端更新")
                    InfoLine { objectName: "updateStatus"; label: qsTr("检查结果"); value: page.s.updateStatus }
                    InfoLine { objectName: "updateVersion"; visible: page.s.hasUpdate; label: qsTr("可用版本"); value: page.s.updateVersion }
                    BodyText {
                        objectName: "releaseNotes"
                        visible: page.s.hasUpdate && text.length > 0
                        text: page.s.releaseNotesText
                        Layout.fillWidth: true
                    }
                    BodyText {
                        objectName: "updateMessage"
                        visible: text.length > 0
                        text: page.s.updateMessage
                        color: AppTheme.noticeText
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        spacing: AppTheme.space.compact
                        HeroOutlinedButton {
                            objectName: "checkUpdateButton"
                            leftPadding: 22; rightPadding: 22
                            text: qsTr("检查更新")
                            enabled: page.s.checkEnabled
                            onClicked: page.s.checkForUpdate()
                        }
                        HeroFilledButton {
                            objectName: "installUpdateButton"
                            leftPadding: 22; rightPadding: 22
                            visible: page.s.installVisible
                            text: page.s.installText
                            onClicked: page.s.downloadAndInstall()
                        }
                    }
                }

                Card {
                    objectName: "quotaCard"
                    Layout.fillWidth: true
                    title: qsTr("服务额度账户")
                    InfoLine { objectName: "balance"; label: qsTr("可用余额"); value: page.s.balanceText }
                    InfoLine { objectName: "total"; label: qsTr("累计获得"); value: page.s.totalText }
                    BodyText {
                        text: qsTr("兑换码和支付宝购买的服务额度都进入当前 Zorlet 账户。服务额度不可转让、提现或兑换现金。")
                        Layout.fillWidth: true
                    }
                }

                Card {
                    objectName: "engineCard"
                    Layout.fillWidth: true
                    title: qsTr("引擎状态")
                    InfoLine { label: qsTr("工作流引擎"); value: page.s.workflowEngine }
                    InfoLine { label: qsTr("商品图引擎"); value: page.s.imageEngine }
                    InfoLine { label: qsTr("文案引擎"); value: page.s.copyEngine }
                    InfoLine { label: qsTr("海报引擎"); value: page.s.posterEngine }
                    InfoLine { objectName: "engineStatus"; label: qsTr("服务状态"); value: page.s.engineStatus }
                }

                Card {
                    objectName: "priceCard"
                    Layout.fillWidth: true
                    title: qsTr("消费规则")
                    InfoLine { label: qsTr("商品文案"); value: qsTr("每次成功消耗 5 点") }
                    InfoLine { label: qsTr("算法生成图片"); value: qsTr("每成功 1 张消耗 9 点") }
                    InfoLine { label: qsTr("其他文字算法生成"); value: qsTr("每次成功消耗 3 点") }
                    InfoLine { label: qsTr("高清导出"); value: qsTr("免费") }
                    BodyText { text: qsTr("失败、取消和审核未通过不扣费。"); Layout.fillWidth: true }
                }

                Card {
                    objectName: "connectionCard"
                    Layout.fillWidth: true
                    title: qsTr("连接状态")
                    InfoLine { objectName: "serviceHealth"; label: qsTr("服务健康"); value: page.s.serviceHealth }
                    InfoLine { objectName: "serviceError"; visible: page.s.serviceError.length > 0; label: qsTr("失败原因"); value: page.s.serviceError }
                    HeroOutlinedButton {
                        objectName: "recheckButton"
                        leftPadding: 22; rightPadding: 22
                        text: qsTr("重新检测")
                        onClicked: page.s.recheckConnection()
                    }
                }

            }
        }

        ExportPresetsCard {
            Layout.fillWidth: true
            pageState: page.s
        }
    }
}
