import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Auth

// The sign-in form: phone number, text-message code, consent and the button that signs in.
ColumnLayout {
    id: form
    spacing: 0
    required property LaunchPageState pageState
    readonly property LaunchPageState s: pageState

    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: AppTheme.space.tiny
            Heading { text: qsTr("欢迎回来"); color: AppTheme.white; font.pixelSize: AppTheme.textSize.display; font.weight: AppTheme.weight.heavy }
            BodyText { text: qsTr("使用手机号进入工作台"); color: AppTheme.bodyText; font.pixelSize: AppTheme.textSize.medium }
        }
        Item { Layout.fillWidth: true }
        Rectangle {
            implicitWidth: badgeRow.implicitWidth + 2 * AppTheme.space.medium
            implicitHeight: AppTheme.control.iconButton
            radius: height / 2
            color: AppTheme.tint(AppTheme.success, 0.12)
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: AppTheme.space.small
                Rectangle { width: 8; height: 8; radius: height / 2; color: AppTheme.success; anchors.verticalCenter: parent.verticalCenter }
                BodyText { text: qsTr("服务已连接"); color: AppTheme.successText; font.pixelSize: AppTheme.textSize.small; font.weight: AppTheme.weight.semibold }
            }
        }
    }

    AppTextField {
        id: phoneField
        objectName: "phoneField"
        Layout.fillWidth: true
        Layout.topMargin: 28
        label: qsTr("手机号")
        placeholderText: qsTr("请输入 11 位手机号")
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
            label: qsTr("短信验证码")
            placeholderText: qsTr("请输入验证码")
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
            text: qsTr("我已阅读并同意")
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
                leftPadding: consentBox.indicator.width + AppTheme.space.small
                verticalAlignment: Text.AlignVCenter
                opacity: consentBox.enabled ? 1 : 0.6
            }
        }
        Button {
            id: privacyButton
            objectName: "privacyPolicyButton"
            text: qsTr("隐私政策")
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
        text: qsTr("登录并进入工作台")
        enabled: form.s.submitEnabled
        Accessible.name: text
        onClicked: form.s.verify()
        readonly property Gradient glow: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: AppTheme.primary }
            GradientStop { position: 1.0; color: AppTheme.secondary }
        }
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
            Spinner {
                anchors.centerIn: parent
                size: 22
                color: AppTheme.white
                running: form.s.busy
            }
        }
        background: Rectangle {
            radius: AppTheme.buttonRadius
            color: AppTheme.glass(0.08)
            gradient: submitButton.enabled ? submitButton.glow : null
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
        BodyText { text: qsTr("仅用于身份验证，不以第三方支付账户作为登录身份"); color: AppTheme.mutedText; font.pixelSize: AppTheme.textSize.small }
    }
    // Extra height of the panel goes below the form.
    Item { Layout.fillHeight: true }
}
