pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Billing

// Coins: the balance and prices, the order waiting for confirmation, redeeming a code, buying a
// pack through the cashier page, and the latest usage entries.
Item {
    id: page
    objectName: "billingPage"
    required property BillingPageState pageState
    readonly property bool sideBySide: pageState.sideBySide(width)
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.space.wide

        // Header: title, price note and the balance.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 2 * AppTheme.cardPadding
            radius: AppTheme.cardRadius
            border.color: AppTheme.border
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.heroGradientStart }
                GradientStop { position: 1; color: AppTheme.heroGradientEnd }
            }
            RowLayout {
                id: header
                x: AppTheme.cardPadding; y: AppTheme.cardPadding
                width: parent.width - 2 * AppTheme.cardPadding
                spacing: AppTheme.space.wide
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space.compact
                    Heading {
                        text: qsTr("服务额度")
                        Layout.fillWidth: true
                        font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                    }
                    BodyText {
                        text: qsTr("商品文案 5 点，算法生成图片每张 9 点，其他文字算法生成 3 点，高清导出免费。失败、取消和未通过审核的任务不扣费。")
                        Layout.fillWidth: true
                    }
                }
                Rectangle {
                    objectName: "balanceBox"
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: Math.max(160, balance.implicitWidth + 2 * AppTheme.space.wide)
                    implicitHeight: balance.implicitHeight + 2 * AppTheme.space.large
                    radius: AppTheme.panelRadius
                    color: AppTheme.tint(AppTheme.coin, 0.12)
                    border.color: AppTheme.tint(AppTheme.coin, 0.35)
                    ColumnLayout {
                        id: balance
                        anchors.centerIn: parent
                        spacing: AppTheme.space.tiny
                        Caption { text: qsTr("可用余额") }
                        BodyText {
                            objectName: "balanceText"
                            text: page.pageState.balanceText
                            color: AppTheme.coinText
                            font.pixelSize: AppTheme.textSize.headline; font.weight: AppTheme.weight.heavy
                            wrapMode: Text.NoWrap
                            Accessible.name: qsTr("可用余额 %1").arg(text)
                        }
                    }
                }
            }
        }

        // The last order whose cashier page was opened, until it is confirmed.
        Card {
            objectName: "pendingOrderCard"
            visible: page.pageState.hasPendingOrder
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space.cozy
                Icon { name: "note"; size: 24; color: AppTheme.coinText }
                BodyText {
                    objectName: "pendingOrderText"
                    text: page.pageState.pendingOrderText
                    color: AppTheme.surfaceText
                    Layout.fillWidth: true
                }
                HeroFilledButton {
                    objectName: "checkPendingOrder"
                    text: page.pageState.checkOrderButtonText
                    busy: page.pageState.checkingOrder
                    enabled: !page.pageState.checkingOrder
                    implicitHeight: AppTheme.control.field
                    Layout.preferredWidth: implicitWidth + 2 * AppTheme.space.wide
                    onClicked: page.pageState.checkPendingOrder()
                }
            }
        }

        // Placed by hand: a layout whose columns follow its own width would keep re-laying itself out.
        Item {
            id: actions
            objectName: "billingActions"
            Layout.fillWidth: true
            readonly property int gap: AppTheme.space.roomy
            readonly property real shared: width - gap
            implicitHeight: page.sideBySide ? Math.max(redeemCard.implicitHeight, purchaseCard.implicitHeight)
                                            : redeemCard.implicitHeight + gap + purchaseCard.implicitHeight

            // Redeem card
            Card {
                id: redeemCard
                objectName: "redeemCard"
                title: qsTr("兑换服务额度")
                width: page.sideBySide ? actions.shared * 0.4 : actions.width
                height: implicitHeight
                BodyText {
                    text: qsTr("服务额度兑换码只能使用一次，兑换后进入当前 Zorlet 账户。")
                    Layout.fillWidth: true
                }
                AppTextField {
                    id: codeField
                    objectName: "redeemCodeField"
                    label: qsTr("兑换码")
                    iconName: "gift"
                    placeholderText: qsTr("输入服务额度兑换码")
                    inputMethodHints: Qt.ImhUppercaseOnly
                    Layout.fillWidth: true
                    text: page.pageState.redeemCode
                    onTextChanged: if (text !== page.pageState.redeemCode) page.pageState.redeemCode = text
                    onAccepted: if (!page.pageState.redeeming) page.pageState.redeem()
                }
                HeroFilledButton {
                    objectName: "redeemButton"
                    text: page.pageState.redeemButtonText
                    busy: page.pageState.redeeming
                    enabled: !page.pageState.redeeming
                    Layout.fillWidth: true
                    onClicked: page.pageState.redeem()
                }
            }

            // Purchase card
            Card {
                id: purchaseCard
                objectName: "purchaseCard"
                title: qsTr("支付宝购买")
                x: page.sideBySide ? redeemCard.width + actions.gap : 0
                y: page.sideBySide ? 0 : redeemCard.height + actions.gap
                width: page.sideBySide ? actions.shared * 0.6 : actions.width
                height: implicitHeight
                BodyText {
                    text: qsTr("选择服务包后打开支付宝收银台，服务端验签确认支付成功后自动到账。")
                    Layout.fillWidth: true
                }
                StateCard {
                    visible: page.pageState.packsLoading
                    kind: StateCard.Loading
                }
                BodyText {
                    objectName: "packsError"
                    visible: !page.pageState.packsLoading && page.pageState.packsError.length > 0
                    text: page.pageState.packsError
                    color: AppTheme.dangerText
                    Layout.fillWidth: true
                }
                // As many packs to a row as fit, sharing the card's width.
                TileGrid {
                    id: packGrid
                    objectName: "packTiles"
                    visible: !page.pageState.packsLoading && page.pageState.packsError.length === 0
                    Layout.fillWidth: true
                    minimumTileWidth: 200
                    maximumColumns: page.pageState.packList.count
                    Repeater {
                        model: page.pageState.packList
                        delegate: PackTile {
                            Layout.preferredWidth: packGrid.tileWidth
                            Layout.fillHeight: true
                            onBuyRequested: (packId) => page.pageState.buy(packId)
                        }
                    }
                }
            }
        }

        // Usage log card
        Card {
            objectName: "usageCard"
            Layout.fillWidth: true
            StateCard {
                visible: page.pageState.usageLoading
                kind: StateCard.Loading
            }
            BodyText {
                objectName: "usageError"
                visible: !page.pageState.usageLoading && page.pageState.usageError.length > 0
                text: page.pageState.usageError
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: !page.pageState.usageLoading && page.pageState.usageError.length === 0
                Layout.fillWidth: true
                spacing: AppTheme.space.medium
                Heading { text: qsTr("额度明细"); Layout.fillWidth: true }
                BodyText {
                    objectName: "usageEmpty"
                    visible: page.pageState.usageEmpty
                    text: qsTr("当前还没有服务额度记录。")
                    Layout.fillWidth: true
                }
                Repeater {
                    model: page.pageState.usageList
                    delegate: UsageRow {}
                }
            }
        }
    }

    component PackTile: Rectangle {
        id: tile
        required property string packId
        required property string name
        required property string creditsText
        required property string priceText
        required property string description
        required property string eligibilityText
        required property string scopeText
        required property string terms
        required property string buttonText
        required property bool buttonEnabled
        signal buyRequested(string packId)
        objectName: "packTile:" + packId
        implicitHeight: tileColumn.implicitHeight + 2 * AppTheme.space.large
        radius: AppTheme.panelRadius
        color: AppTheme.glass(0.03)
        border.color: AppTheme.border
        ColumnLayout {
            id: tileColumn
            anchors.fill: parent
            anchors.margins: AppTheme.space.large
            spacing: AppTheme.space.small
            BodyText { text: tile.name; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.large; font.weight: AppTheme.weight.bold; Layout.fillWidth: true }
            BodyText { text: tile.creditsText; color: AppTheme.coinText; font.pixelSize: AppTheme.textSize.heading; font.weight: AppTheme.weight.heavy; Layout.fillWidth: true }
            BodyText { text: tile.priceText; color: AppTheme.surfaceText; font.pixelSize: AppTheme.textSize.title; font.weight: AppTheme.weight.semibold; Layout.fillWidth: true }
            BodyText { text: tile.description; Layout.fillWidth: true }
            BodyText {
                visible: tile.eligibilityText.length > 0
                text: tile.eligibilityText
                color: AppTheme.dangerText
                Layout.fillWidth: true
            }
            BodyText { text: tile.scopeText; font.pixelSize: AppTheme.textSize.body; Layout.fillWidth: true }
            Caption { text: tile.terms; Layout.fillWidth: true }
            // Tiles of a row share the tallest one's height; their buttons line up at the bottom.
            Item { Layout.fillHeight: true }
            HeroFilledButton {
                objectName: "buy:" + tile.packId
                text: tile.buttonText
                enabled: tile.buttonEnabled
                implicitHeight: AppTheme.control.field
                Layout.fillWidth: true
                onClicked: tile.buyRequested(tile.packId)
            }
        }
    }

    component UsageRow: RowLayout {
        id: usage
        required property string label
        required property string balanceLine
        required property string amountText
        required property bool credit
        Layout.fillWidth: true
        spacing: AppTheme.space.cozy
        Rectangle {
            implicitWidth: 38; implicitHeight: 38
            radius: AppTheme.corner.tile
            color: usage.credit ? AppTheme.usageCreditTile : AppTheme.usageDeductionTile
            Accessible.ignored: true
            Text {
                anchors.centerIn: parent
                text: usage.credit ? "+" : "−"
                color: usage.credit ? AppTheme.usageCredit : AppTheme.usageDeduction
                font.pixelSize: AppTheme.textSize.lead; font.weight: AppTheme.weight.bold
                Accessible.ignored: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.hairline
            BodyText { text: usage.label; color: AppTheme.surfaceText; font.weight: AppTheme.weight.bold; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
            Caption { text: usage.balanceLine; Layout.fillWidth: true }
        }
        BodyText {
            text: usage.amountText
            color: usage.credit ? AppTheme.usageCredit : AppTheme.usageDeduction
            font.weight: AppTheme.weight.bold
            wrapMode: Text.NoWrap
        }
    }
}
