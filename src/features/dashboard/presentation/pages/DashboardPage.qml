pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Dashboard

// The workspace home: banner, monthly figures, the coin card, recent products and side lists.
Item {
    id: page
    objectName: "dashboardPage"
    required property DashboardPageState pageState
    implicitHeight: column.implicitHeight
    readonly property int viewState: pageState.viewState

    component SimpleLine: ColumnLayout {
        id: simpleLine
        required property string title
        required property string detail
        spacing: AppTheme.space.hairline
        Layout.fillWidth: true
        BodyText { text: simpleLine.title; color: AppTheme.surfaceText; font.weight: AppTheme.weight.semibold; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
        Caption { text: simpleLine.detail; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
    }

    component SideCard: Card {
        property alias rows: lines.model
        Layout.fillWidth: true
        Repeater {
            id: lines
            delegate: SimpleLine {}
        }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.space.wide

        Item {
            visible: page.viewState === DashboardPageState.LOADING
            Layout.fillWidth: true
            implicitHeight: 320
            StateCard { anchors.centerIn: parent; kind: StateCard.Loading }
        }

        Card {
            visible: page.viewState === DashboardPageState.FAILURE || page.viewState === DashboardPageState.EMPTY
            Layout.fillWidth: true
            StateCard {
                readonly property bool failed: page.viewState === DashboardPageState.FAILURE
                objectName: "dashboardState"
                kind: failed ? StateCard.Failure : StateCard.Empty
                iconName: failed ? "cloud-off" : "inventory"
                title: failed ? qsTr("Dashboard 加载失败") : qsTr("当前还没有可展示的数据")
                text: failed ? page.pageState.errorText : qsTr("请先创建一个商品，商品图、文案和海报会显示在对应商品下。")
                retryText: failed ? qsTr("重新加载") : qsTr("重新获取")
                onRetry: page.pageState.reload()
            }
        }

        ColumnLayout {
            id: view
            visible: page.viewState === DashboardPageState.VIEW
            Layout.fillWidth: true
            spacing: AppTheme.space.wide
            readonly property DashboardPageState s: page.pageState

            // Banner
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: bannerColumn.implicitHeight + 56
                radius: AppTheme.corner.hero
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: AppTheme.heroGradientStart }
                    GradientStop { position: 1.0; color: AppTheme.heroGradientEnd }
                }
                border.color: AppTheme.glass(0.08)
                ColumnLayout {
                    id: bannerColumn
                    x: 28; y: 28
                    width: parent.width - 56
                    spacing: AppTheme.space.compact
                    BodyText { text: qsTr("商品内容生产工作台"); color: AppTheme.engineText; font.pixelSize: AppTheme.textSize.body; font.weight: AppTheme.weight.semibold }
                    Heading {
                        text: qsTr("Kestrova 自研算法引擎已就绪"); Layout.fillWidth: true
                        font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                    }
                    BodyText {
                        text: qsTr("无需登录或开通会员。创建商品后，商品图、文案、海报和素材都会自动归档到该商品下。")
                        Layout.fillWidth: true
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: AppTheme.space.snug
                        spacing: AppTheme.space.medium
                        HeroFilledButton { text: qsTr("生成商品图"); width: 160; onClicked: Navigator.go(Routes.productImages) }
                        HeroOutlinedButton { text: qsTr("兑换或购买服务额度"); width: 200; onClicked: Navigator.go(Routes.billing) }
                        HeroOutlinedButton { text: qsTr("打开素材库"); width: 160; onClicked: Navigator.go(Routes.materials) }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: AppTheme.space.small
                        StatusBadge { label: view.s.engineName; foreground: AppTheme.engineText; background: AppTheme.tint(AppTheme.secondary, 0.10) }
                        StatusBadge { label: view.s.engineStatusText; foreground: AppTheme.successText; background: AppTheme.tint(AppTheme.success, 0.10) }
                        StatusBadge { objectName: "bannerQuota"; label: qsTr("%1 点可用", "", Math.min(view.s.quotaRemaining, 2147483647)).arg(view.s.quotaRemaining); foreground: AppTheme.coinText; background: AppTheme.tint(AppTheme.coin, 0.10) }
                    }
                }
            }

            // Metric cards
            TileGrid {
                id: metricGrid
                objectName: "metricGrid"
                Layout.fillWidth: true
                columns: view.s.metricColumns(width)
                gap: AppTheme.space.large
                Repeater {
                    model: view.s.metricList
                    delegate: Card {
                        id: metric
                        required property string title
                        required property string value
                        required property string caption
                        Layout.fillWidth: true
                        Layout.preferredWidth: metricGrid.tileWidth
                        Layout.preferredHeight: metricGrid.tileWidth / (metricGrid.columns === 1 ? 3.2 : 1.95)
                        spacing: AppTheme.space.tiny
                        BodyText { text: metric.title; font.pixelSize: AppTheme.textSize.body }
                        Item { Layout.fillHeight: true }
                        BodyText { text: metric.value; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.hero; font.weight: AppTheme.weight.heavy; Accessible.name: metric.title + " " + metric.value }
                        Caption { text: metric.caption }
                    }
                }
            }

            // Coin card
            TileGrid {
                id: quotaGrid
                Layout.fillWidth: true
                columns: view.s.quotaColumns(width)
                gap: AppTheme.space.large
                Card {
                    Layout.preferredWidth: quotaGrid.tileWidth
                    Layout.preferredHeight: quotaGrid.tileWidth / (quotaGrid.columns === 1 ? 2.2 : 1.45)
                    spacing: AppTheme.space.small
                    Row {
                        spacing: AppTheme.space.small
                        Rectangle { width: 8; height: 8; radius: height / 2; color: AppTheme.secondary; anchors.verticalCenter: parent.verticalCenter }
                        Heading { text: qsTr("服务额度"); font.pixelSize: AppTheme.titleSmall.size; font.weight: AppTheme.titleSmall.weight }
                    }
                    BodyText { text: view.s.quotaRemaining; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.figure; font.weight: AppTheme.weight.heavy; Accessible.name: qsTr("剩余 %1 点", "", Math.min(view.s.quotaRemaining, 2147483647)).arg(view.s.quotaRemaining) }
                    BodyText { text: qsTr("剩余 / 总计 %1").arg(view.s.quotaTotal); font.pixelSize: AppTheme.textSize.body }
                    ProgressBar {
                        Layout.fillWidth: true
                        value: view.s.quotaUsedShare
                        Accessible.name: qsTr("已用额度比例")
                        background: Rectangle { implicitHeight: 10; radius: height / 2; color: AppTheme.glass(0.06) }
                        contentItem: Item {
                            Rectangle { width: parent.width * view.s.quotaUsedShare; height: parent.height; radius: height / 2; color: AppTheme.secondary }
                        }
                    }
                    Item { Layout.fillHeight: true }
                    Caption { text: qsTr("按生成类型扣点，高清导出免费") }
                }
            }

            // Recent products and side lists
            GridLayout {
                id: lower
                Layout.fillWidth: true
                readonly property bool sideBySide: view.s.listsSideBySide(width)
                columns: sideBySide ? 2 : 1
                columnSpacing: AppTheme.space.large
                rowSpacing: AppTheme.space.large

                Card {
                    title: qsTr("最近商品")
                    Layout.fillWidth: true
                    Layout.preferredWidth: lower.sideBySide ? 7 : 1
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space.cozy
                    Repeater {
                        model: view.s.recentProjectsList
                        delegate: RowLayout {
                            id: recent
                            required property string name
                            required property string line
                            required property string updatedAt
                            required property string coverColor
                            Layout.fillWidth: true
                            spacing: AppTheme.space.cozy
                            Rectangle { implicitWidth: 72; implicitHeight: 72; radius: AppTheme.corner.large; color: recent.coverColor.length > 0 ? recent.coverColor : AppTheme.coverFallback }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: AppTheme.space.hairline
                                BodyText { text: recent.name; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.large; font.weight: AppTheme.weight.semibold; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
                                BodyText { text: recent.line; font.pixelSize: AppTheme.textSize.body }
                                Caption { text: recent.updatedAt }
                            }
                            HeroOutlinedButton { text: qsTr("打开"); implicitHeight: AppTheme.control.small; Layout.preferredWidth: 72 }
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: lower.sideBySide ? 5 : 1
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space.large
                    SideCard { title: qsTr("最近任务"); rows: view.s.recentJobsList }
                    SideCard { title: qsTr("推荐模板"); rows: view.s.recommendedTemplatesList }
                    SideCard { title: qsTr("增值能力"); rows: view.s.valueAddedServicesList }
                }
            }
        }
    }
}
