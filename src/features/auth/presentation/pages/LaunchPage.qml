import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Auth

// The full-window sign-in screen: loading, service error, or the phone and code form.
Rectangle {
    id: page
    objectName: "launchPage"
    color: AppTheme.launchBackground
    required property LaunchPageState pageState
    readonly property bool wide: width - 80 >= 880

    // Background: diagonal gradient and two glow discs, painted once per size at a quarter of the
    // resolution (they are smooth), under a faint 64 px grid.
    Image {
        anchors.fill: parent
        sourceSize: Qt.size(Math.max(1, Math.ceil(width / 4)), Math.max(1, Math.ceil(height / 4)))
        cache: false
        asynchronous: true
        smooth: true
        source: "image://backdrop/" + [AppTheme.background, AppTheme.surface, AppTheme.launchGradientEnd,
                                       AppTheme.tint(AppTheme.secondary, 0.10), AppTheme.tint(AppTheme.primary, 0.13)]
                                      .map(c => encodeURIComponent(c.toString())).join("/") + "/0.25"
    }
    Repeater {
        model: Math.floor(page.width / 64) + 1
        Rectangle { required property int index; x: index * 64; width: 1; height: page.height; color: AppTheme.glass(0.025) }
    }
    Repeater {
        model: Math.floor(page.height / 64) + 1
        Rectangle { required property int index; y: index * 64; height: 1; width: page.width; color: AppTheme.glass(0.025) }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.height + 56
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        GridLayout {
            id: content
            y: Math.max(28, (scroller.height - height) / 2)
            x: (scroller.width - width) / 2
            width: Math.min(1120, scroller.width - (page.wide ? 80 : 44))
            columns: page.wide ? 2 : 1
            columnSpacing: AppTheme.space.section
            rowSpacing: AppTheme.space.roomy

            BrandPanel {
                compact: !page.wide
                Layout.fillWidth: true
                Layout.fillHeight: page.wide
                Layout.preferredWidth: page.wide ? 11 : 1
            }
            Rectangle {
                id: formPanel
                objectName: "formPanel"
                Layout.fillWidth: true
                Layout.fillHeight: page.wide
                Layout.preferredWidth: page.wide ? 9 : 1
                Layout.minimumHeight: formLoader.implicitHeight + 80
                implicitHeight: formLoader.implicitHeight + 80
                radius: AppTheme.corner.hero + 2
                color: AppTheme.tint(AppTheme.topBar, 0.9)
                border.color: AppTheme.glass(0.10)
                // A soft shadow from two wider, fainter plates behind the panel.
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.margins: -6
                    anchors.topMargin: AppTheme.space.snug
                    anchors.bottomMargin: -18
                    radius: parent.radius + 6
                    color: AppTheme.tint(AppTheme.shadow, 0.12)
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -8
                        radius: parent.radius + 8
                        color: AppTheme.tint(AppTheme.shadow, 0.06)
                    }
                }

                Loader {
                    id: formLoader
                    anchors.fill: parent
                    anchors.margins: AppTheme.space.spacious
                    sourceComponent: page.pageState.panel === LaunchPageState.SERVICE_ERROR ? serviceError
                                     : page.pageState.panel === LaunchPageState.FORM ? loginForm : loading
                }
            }
        }
    }

    component BrandPanel: Rectangle {
        id: brand
        property bool compact: false
        radius: AppTheme.corner.hero + 2
        color: AppTheme.glass(0.035)
        border.color: AppTheme.glass(0.09)
        implicitHeight: brandColumn.implicitHeight + (compact ? 48 : 84)

        ColumnLayout {
            id: brandColumn
            anchors.fill: parent
            anchors.margins: brand.compact ? 24 : 42
            spacing: 0

            RowLayout {
                spacing: AppTheme.space.cozy
                Rectangle {
                    implicitWidth: 54; implicitHeight: 54
                    radius: AppTheme.corner.large
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: AppTheme.primary }
                        GradientStop { position: 1.0; color: AppTheme.secondary }
                    }
                    Image {
                        anchors.fill: parent
                        anchors.margins: AppTheme.space.hairline
                        source: "qrc:/Kestrova/Shared/assets/icons/kestrova-logo.png"
                        asynchronous: true
                        sourceSize: Qt.size(104, 104)
                        smooth: true
                        mipmap: true
                    }
                }
                ColumnLayout {
                    spacing: AppTheme.space.hairline
                    Heading { text: "Kestrova Studio"; color: AppTheme.white; font.pixelSize: AppTheme.textSize.heading; font.weight: AppTheme.weight.heavy }
                    BodyText { text: "Zorlet 商品内容工作台"; color: AppTheme.bodyText; font.pixelSize: AppTheme.textSize.body }
                }
            }

            Item { visible: !brand.compact; Layout.preferredHeight: 48 }
            Heading {
                visible: !brand.compact
                text: "让商品表达\n更清晰，更高效"
                color: AppTheme.white
                font.pixelSize: AppTheme.textSize.banner
                font.weight: AppTheme.weight.heavy
                lineHeight: 1.15
            }
            Item { visible: !brand.compact; Layout.preferredHeight: 18 }
            BodyText {
                visible: !brand.compact
                text: "面向商品视觉与内容创作的一体化桌面工作台，\n以自研算法连接创意、排版与高清导出。"
                color: AppTheme.bodyText
                font.pixelSize: AppTheme.textSize.large
                lineHeight: 1.5
            }
            Item { visible: !brand.compact; Layout.preferredHeight: 26 }
            Flow {
                visible: !brand.compact
                Layout.fillWidth: true
                spacing: AppTheme.space.compact
                FeatureChip { iconName: "devices"; label: "跨设备恢复" }
                FeatureChip { iconName: "wallet"; label: "额度随账户保存" }
                FeatureChip { iconName: "shield"; label: "安全验证" }
            }
            Item { visible: !brand.compact; Layout.fillHeight: true; Layout.minimumHeight: 40 }
            RowLayout {
                visible: !brand.compact
                spacing: AppTheme.space.small
                Icon { name: "sparkle"; size: AppTheme.control.icon; color: AppTheme.secondary }
                BodyText {
                    text: "ZORLET CREATIVE SYSTEM"
                    color: AppTheme.mutedText
                    font.pixelSize: AppTheme.textSize.tiny
                    font.weight: AppTheme.weight.bold
                    font.letterSpacing: 1.8
                }
            }
        }
    }

    component FeatureChip: Rectangle {
        id: chip
        property string iconName
        property string label
        implicitWidth: chipRow.implicitWidth + 28
        implicitHeight: 36
        radius: AppTheme.buttonRadius
        color: AppTheme.tint(AppTheme.secondary, 0.08)
        border.color: AppTheme.tint(AppTheme.secondary, 0.22)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: AppTheme.space.small
            Icon { name: chip.iconName; size: AppTheme.control.icon; color: AppTheme.secondary; anchors.verticalCenter: parent.verticalCenter }
            BodyText { text: chip.label; color: AppTheme.cyanText; font.pixelSize: AppTheme.textSize.body; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    Component {
        id: loading
        ColumnLayout {
            spacing: AppTheme.space.cozy
            Item { Layout.fillHeight: true }
            Heading {
                text: page.pageState.statusText
                color: AppTheme.white
                font.pixelSize: AppTheme.textSize.display
                font.weight: AppTheme.weight.heavy
            }
            BodyText { text: "正在同步账户和服务额度，请稍候。"; color: AppTheme.bodyText; font.pixelSize: AppTheme.textSize.medium }
            ProgressBar {
                objectName: "loadingProgress"
                indeterminate: true
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space.small
                background: Rectangle { implicitHeight: 6; radius: height / 2; color: AppTheme.surface }
                contentItem: Item {
                    implicitHeight: 6
                    clip: true
                    Rectangle {
                        id: runner
                        width: parent.width * 0.35; height: 6; radius: height / 2
                        color: AppTheme.secondary
                        NumberAnimation on x {
                            from: -runner.width; to: runner.parent.width
                            duration: 1200; loops: Animation.Infinite; running: true
                        }
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: serviceError
        ColumnLayout {
            spacing: AppTheme.space.cozy
            Item { Layout.fillHeight: true }
            Icon { name: "cloud-off"; size: 44; color: AppTheme.dangerText }
            Heading { text: "服务连接失败"; color: AppTheme.white; font.pixelSize: AppTheme.textSize.display; font.weight: AppTheme.weight.heavy }
            BodyText {
                objectName: "serviceErrorText"
                text: page.pageState.serviceErrorText
                color: AppTheme.bodyText
                font.pixelSize: AppTheme.textSize.medium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            HeroFilledButton {
                objectName: "reconnectButton"
                text: "重新连接"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space.medium
                onClicked: page.pageState.retryConnection()
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: loginForm
        ColumnLayout {
            id: form
            spacing: 0
            readonly property LaunchPageState s: page.pageState

            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: AppTheme.space.tiny
                    Heading { text: "欢迎回来"; color: AppTheme.white; font.pixelSize: AppTheme.textSize.display; font.weight: AppTheme.weight.heavy }
                    BodyText { text: "使用手机号进入工作台"; color: AppTheme.bodyText; font.pixelSize: AppTheme.textSize.medium }
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    implicitWidth: badgeRow.implicitWidth + 24
                    implicitHeight: 30
                    radius: height / 2
                    color: AppTheme.tint(AppTheme.success, 0.12)
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: AppTheme.space.small
                        Rectangle { width: 8; height: 8; radius: AppTheme.corner.tiny; color: AppTheme.success; anchors.verticalCenter: parent.verticalCenter }
                        BodyText { text: "服务已连接"; color: AppTheme.successText; font.pixelSize: AppTheme.textSize.small; font.weight: AppTheme.weight.semibold }
                    }
                }
            }

            AppTextField {
                id: phoneField
                objectName: "phoneField"
                Layout.fillWidth: true
                Layout.topMargin: 28
                label: "手机号"
                placeholderText: "请输入 11 位手机号"
                iconName: "phone"
                maximumLength: 11
                inputMethodHints: Qt.ImhDialableCharactersOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,11}/ }
                enabled: !form.s.busy
                text: form.s.phone
                onTextEdited: form.s.phone = text
                Keys.onReturnPressed: codeField.forceActiveFocus()
                Keys.onEnterPressed: codeField.forceActiveFocus()
                KeyNavigation.tab: codeField
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space.cozy
                Layout.preferredHeight: 58
                Layout.maximumHeight: 58
                spacing: AppTheme.space.medium
                AppTextField {
                    id: codeField
                    objectName: "codeField"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    label: "短信验证码"
                    placeholderText: "请输入验证码"
                    iconName: "shield"
                    maximumLength: 8
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,8}/ }
                    enabled: !form.s.busy
                    text: form.s.code
                    onTextEdited: form.s.code = text
                    Keys.onReturnPressed: form.s.verify()
                    Keys.onEnterPressed: form.s.verify()
                }
                Button {
                    id: sendButton
                    objectName: "sendCodeButton"
                    Layout.preferredWidth: 124
                    Layout.fillHeight: true
                    text: form.s.sendButtonText
                    enabled: form.s.sendEnabled
                    Accessible.name: text
                    onClicked: form.s.sendCode()
                    contentItem: Text {
                        text: sendButton.text
                        color: AppTheme.secondary
                        opacity: sendButton.enabled ? 1 : 0.45
                        font.pixelSize: AppTheme.textSize.medium
                        font.weight: AppTheme.weight.semibold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: AppTheme.buttonRadius
                        color: sendButton.hovered && sendButton.enabled ? AppTheme.tint(AppTheme.secondary, 0.08) : "transparent"
                        border.width: 1
                        border.color: AppTheme.tint(AppTheme.secondary, sendButton.enabled ? 0.48 : 0.2)
                    }
                }
            }

            // While the desktop asks to unlock or create a keyring, say that this is what we wait for.
            BodyText {
                objectName: "keyringNotice"
                visible: form.s.account.keyringWaiting
                text: form.s.account.keyringNotice
                color: AppTheme.warningText
                font.pixelSize: AppTheme.textSize.body
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space.cozy
            }

            Rectangle {
                id: banner
                objectName: "messageBanner"
                visible: form.s.banner !== LaunchPageState.NONE
                readonly property bool isError: form.s.banner === LaunchPageState.FAILURE
                readonly property color tint: isError ? AppTheme.dangerText : AppTheme.infoText
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space.cozy
                implicitHeight: bannerText.implicitHeight + 24
                radius: AppTheme.panelRadius
                color: AppTheme.tint(tint, 0.10)
                border.color: AppTheme.tint(tint, 0.28)
                Accessible.role: Accessible.AlertMessage
                Accessible.name: form.s.bannerText
                Icon {
                    id: bannerIcon
                    name: banner.isError ? "error" : "mail-read"
                    color: banner.tint
                    size: 18
                    anchors.left: parent.left
                    anchors.leftMargin: AppTheme.space.cozy
                    anchors.verticalCenter: parent.verticalCenter
                }
                BodyText {
                    id: bannerText
                    text: form.s.bannerText
                    color: banner.tint
                    font.pixelSize: AppTheme.textSize.body
                    wrapMode: Text.Wrap
                    anchors.left: bannerIcon.right
                    anchors.leftMargin: AppTheme.space.compact
                    anchors.right: parent.right
                    anchors.rightMargin: AppTheme.space.cozy
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            RowLayout {
                id: consentRow
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space.large
                spacing: AppTheme.space.tiny
                CheckBox {
                    id: consentBox
                    objectName: "consentCheckBox"
                    checked: form.s.consentGiven
                    enabled: !form.s.busy
                    text: "我已阅读并同意"
                    Accessible.name: text
                    onToggled: form.s.setConsent(checked)
                    indicator: Rectangle {
                        implicitWidth: 20; implicitHeight: 20
                        x: consentBox.leftPadding
                        y: (consentBox.height - height) / 2
                        radius: AppTheme.corner.tiny + 2
                        color: consentBox.checked ? AppTheme.primary : "transparent"
                        border.color: consentBox.checked ? AppTheme.primary : AppTheme.placeholderText
                        border.width: 1.5
                        Text {
                            anchors.centerIn: parent
                            visible: consentBox.checked
                            text: "✓"
                            color: AppTheme.white
                            font.pixelSize: AppTheme.textSize.body
                            font.weight: AppTheme.weight.heavy
                        }
                    }
                    contentItem: Text {
                        text: consentBox.text
                        color: AppTheme.bodyText
                        font.pixelSize: AppTheme.textSize.body
                        leftPadding: consentBox.indicator.width + 8
                        verticalAlignment: Text.AlignVCenter
                        opacity: consentBox.enabled ? 1 : 0.6
                    }
                }
                Button {
                    id: privacyButton
                    objectName: "privacyPolicyButton"
                    text: "隐私政策"
                    flat: true
                    Accessible.name: text
                    onClicked: form.s.openPrivacyPolicy()
                    contentItem: Text {
                        text: privacyButton.text
                        color: AppTheme.primarySoft
                        font.pixelSize: AppTheme.textSize.body
                        font.weight: AppTheme.weight.semibold
                        font.underline: privacyButton.hovered
                    }
                    background: Item {}
                }
                // The rest of the row toggles the consent too.
                MouseArea {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 32
                    enabled: !form.s.busy
                    cursorShape: Qt.PointingHandCursor
                    onClicked: form.s.toggleConsent()
                }
            }

            Button {
                id: submitButton
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.space.roomy
                Layout.preferredHeight: 56
                text: "登录并进入工作台"
                enabled: form.s.submitEnabled
                Accessible.name: text
                onClicked: form.s.verify()
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: AppTheme.space.small
                        visible: !form.s.busy
                        Text {
                            text: submitButton.text
                            color: submitButton.enabled ? AppTheme.white : AppTheme.glass(0.45)
                            font.pixelSize: AppTheme.textSize.large
                            font.weight: AppTheme.weight.bold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Icon {
                            name: "arrow-right"
                            size: 18
                            color: submitButton.enabled ? AppTheme.white : AppTheme.glass(0.45)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 22; height: 22
                        palette.dark: AppTheme.white
                        visible: form.s.busy
                        running: form.s.busy
                    }
                }
                background: Rectangle {
                    radius: AppTheme.buttonRadius
                    color: AppTheme.glass(0.08)
                    gradient: submitButton.enabled ? enabledGradient : null
                    Gradient {
                        id: enabledGradient
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: AppTheme.primary }
                        GradientStop { position: 1.0; color: AppTheme.secondary }
                    }
                    // A glow around the enabled button.
                    Rectangle {
                        z: -1
                        visible: submitButton.enabled
                        anchors.fill: parent
                        anchors.margins: -6
                        radius: parent.radius + 6
                        color: "transparent"
                        border.width: 6
                        border.color: AppTheme.tint(AppTheme.primary, 0.18)
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: AppTheme.space.roomy
                spacing: AppTheme.space.snug
                Icon { name: "lock"; size: AppTheme.control.iconSmall; color: AppTheme.mutedText }
                BodyText { text: "仅用于身份验证，不以第三方支付账户作为登录身份"; color: AppTheme.mutedText; font.pixelSize: AppTheme.textSize.small }
            }
            // Extra height of the panel goes below the form.
            Item { Layout.fillHeight: true }
        }
    }
}
