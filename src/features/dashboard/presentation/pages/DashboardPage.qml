import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova

// The workspace home: banner, monthly figures, the coin card, recent products and side lists.
Item {
    id: page
    objectName: "dashboardPage"
    property var pageState
    implicitHeight: loader.item ? loader.item.implicitHeight : 200

    Loader {
        id: loader
        width: parent.width
        sourceComponent: !page.pageState ? null
                         : page.pageState.viewState === "loading" ? loadingView
                         : page.pageState.viewState === "error" ? errorView
                         : page.pageState.viewState === "empty" ? emptyView : dashboardView
    }

    Component {
        id: loadingView
        Item {
            implicitHeight: 320
            BusyIndicator { anchors.centerIn: parent; running: true; palette.dark: "#22D3EE" }
        }
    }

    component StateCard: Rectangle {
        id: stateCard
        property string iconName
        property string title
        property string text
        property string buttonText
        implicitHeight: stateColumn.implicitHeight + 64
        radius: AppTheme.cardRadius
        color: AppTheme.surface
        border.color: AppTheme.border
        ColumnLayout {
            id: stateColumn
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 560)
            spacing: 12
            Icon { name: stateCard.iconName; size: 40; color: "#8D9ABB"; Layout.alignment: Qt.AlignHCenter }
            Text {
                text: stateCard.title
                color: AppTheme.titleMedium.color
                font.pixelSize: 20
                font.weight: 700
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: stateCard.text
                color: AppTheme.bodyText
                font.pixelSize: 14
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            HeroFilledButton {
                objectName: "dashboardRetryButton"
                text: stateCard.buttonText
                Layout.preferredWidth: 200
                Layout.alignment: Qt.AlignHCenter
                onClicked: page.pageState.reload()
            }
        }
    }

    Component {
        id: errorView
        StateCard {
            iconName: "cloud-off"
            title: "Dashboard 加载失败"
            text: page.pageState.errorText
            buttonText: "重新加载"
        }
    }

    Component {
        id: emptyView
        StateCard {
            iconName: "inventory"
            title: "当前还没有可展示的数据"
            text: "请先创建一个商品，商品图、文案和海报会显示在对应商品下。"
            buttonText: "重新获取"
        }
    }

    component Card: Rectangle {
        radius: AppTheme.cardRadius
        color: AppTheme.surface
        border.color: AppTheme.border
    }

    component SimpleLine: Column {
        required property string title
        required property string detail
        spacing: 2
        width: parent ? parent.width : 0
        Text { text: parent.title; color: "#F4F7FF"; font.pixelSize: 14; font.weight: 600; elide: Text.ElideRight; width: parent.width }
        Text { text: parent.detail; color: AppTheme.bodyText; font.pixelSize: 12; elide: Text.ElideRight; width: parent.width }
    }

    component SideCard: Card {
        id: sideCard
        property string title
        property var rows: null
        Layout.fillWidth: true
        implicitHeight: sideColumn.implicitHeight + 40
        Column {
            id: sideColumn
            x: 20; y: 20
            width: parent.width - 40
            spacing: 12
            Text { text: sideCard.title; color: "#FFFFFF"; font.pixelSize: 16; font.weight: 700 }
            Repeater {
                model: sideCard.rows
                delegate: SimpleLine {}
            }
        }
    }

    Component {
        id: dashboardView
        ColumnLayout {
            id: view
            spacing: 20
            readonly property var s: page.pageState

            // Banner
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: bannerColumn.implicitHeight + 56
                radius: 28
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#1B1442" }
                    GradientStop { position: 1.0; color: "#0E2A44" }
                }
                border.color: Qt.rgba(1, 1, 1, 0.08)
                ColumnLayout {
                    id: bannerColumn
                    x: 28; y: 28
                    width: parent.width - 56
                    spacing: 10
                    Text { text: "商品内容生产工作台"; color: "#67E8F9"; font.pixelSize: 13; font.weight: 600 }
                    Text { text: "Kestrova 自研算法引擎已就绪"; color: "#FFFFFF"; font.pixelSize: 28; font.weight: 800 }
                    Text {
                        text: "无需登录或开通会员。创建商品后，商品图、文案、海报和素材都会自动归档到该商品下。"
                        color: AppTheme.bodyText
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 12
                        HeroFilledButton { text: "生成商品图"; width: 160; onClicked: AppContext.router.go("/product-images") }
                        HeroOutlinedButton { text: "兑换或购买服务额度"; width: 200; onClicked: AppContext.router.go("/billing") }
                        HeroOutlinedButton { text: "打开素材库"; width: 160; onClicked: AppContext.router.go("/materials") }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        StatusBadge { label: view.s.engineName; foreground: "#67E8F9"; background: Qt.rgba(0.13, 0.83, 0.93, 0.10) }
                        StatusBadge { label: view.s.engineStatusText; foreground: "#86EFAC"; background: Qt.rgba(0.13, 0.77, 0.37, 0.10) }
                        StatusBadge { objectName: "bannerQuota"; label: view.s.quotaRemaining + " 点可用"; foreground: "#D8B4FE"; background: Qt.rgba(0.66, 0.33, 0.97, 0.10) }
                    }
                }
            }

            // Metric cards
            GridLayout {
                id: metricGrid
                objectName: "metricGrid"
                Layout.fillWidth: true
                columns: view.s.metricColumns(width)
                columnSpacing: 16
                rowSpacing: 16
                readonly property real cellWidth: (width - (columns - 1) * 16) / columns
                Repeater {
                    model: view.s.metrics
                    delegate: Card {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredHeight: metricGrid.cellWidth / (metricGrid.columns === 1 ? 3.2 : 1.95)
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 20
                            Text { text: modelData.title; color: AppTheme.bodyText; font.pixelSize: 13 }
                            Item { Layout.fillHeight: true }
                            Text { text: modelData.value; color: "#FFFFFF"; font.pixelSize: 30; font.weight: 800 }
                            Text { text: modelData.caption; color: "#8D9ABB"; font.pixelSize: 12 }
                        }
                    }
                }
            }

            // Coin card
            GridLayout {
                id: quotaGrid
                Layout.fillWidth: true
                columns: view.s.quotaColumns(width)
                readonly property real cellWidth: (width - (columns - 1) * 16) / columns
                Card {
                    Layout.preferredWidth: quotaGrid.cellWidth
                    Layout.preferredHeight: quotaGrid.cellWidth / (quotaGrid.columns === 1 ? 2.2 : 1.45)
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 20
                        spacing: 8
                        Row {
                            spacing: 8
                            Rectangle { width: 8; height: 8; radius: 4; color: "#22D3EE"; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: "服务额度"; color: "#FFFFFF"; font.pixelSize: 14; font.weight: 600 }
                        }
                        Text { text: view.s.quotaRemaining; color: "#FFFFFF"; font.pixelSize: 34; font.weight: 800 }
                        Text { text: "剩余 / 总计 " + view.s.quotaTotal; color: AppTheme.bodyText; font.pixelSize: 13 }
                        Rectangle {
                            Layout.fillWidth: true
                            height: 10; radius: 5
                            color: Qt.rgba(1, 1, 1, 0.06)
                            Rectangle {
                                width: parent.width * view.s.quotaUsedShare
                                height: parent.height; radius: 5
                                color: "#22D3EE"
                            }
                        }
                        Item { Layout.fillHeight: true }
                        Text { text: "按生成类型扣点，高清导出免费"; color: "#8D9ABB"; font.pixelSize: 12 }
                    }
                }
            }

            // Recent products and side lists
            GridLayout {
                id: lower
                Layout.fillWidth: true
                readonly property bool sideBySide: view.s.listsSideBySide(width)
                columns: sideBySide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16

                Card {
                    Layout.fillWidth: true
                    Layout.preferredWidth: lower.sideBySide ? 7 : 1
                    Layout.alignment: Qt.AlignTop
                    implicitHeight: projectColumn.implicitHeight + 40
                    Column {
                        id: projectColumn
                        x: 20; y: 20
                        width: parent.width - 40
                        spacing: 14
                        Text { text: "最近商品"; color: "#FFFFFF"; font.pixelSize: 16; font.weight: 700 }
                        Repeater {
                            model: view.s.recentProjectsList
                            delegate: RowLayout {
                                required property string name
                                required property string line
                                required property string updatedAt
                                required property color coverColor
                                readonly property var modelData: ({ "name": name, "line": line, "updatedAt": updatedAt, "coverColor": coverColor })
                                width: projectColumn.width
                                spacing: 14
                                Rectangle { implicitWidth: 72; implicitHeight: 72; radius: 16; color: modelData.coverColor }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 3
                                    Text { text: modelData.name; color: "#FFFFFF"; font.pixelSize: 15; font.weight: 600; elide: Text.ElideRight; Layout.fillWidth: true }
                                    Text { text: modelData.line; color: AppTheme.bodyText; font.pixelSize: 13 }
                                    Text { text: modelData.updatedAt; color: "#8D9ABB"; font.pixelSize: 12 }
                                }
                                HeroOutlinedButton { text: "打开"; implicitHeight: 36; Layout.preferredWidth: 72 }
                            }
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: lower.sideBySide ? 5 : 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 16
                    SideCard { title: "最近任务"; rows: view.s.recentJobsList }
                    SideCard { title: "推荐模板"; rows: view.s.recommendedTemplatesList }
                    SideCard { title: "增值能力"; rows: view.s.valueAddedServicesList }
                }
            }
        }
    }
}
