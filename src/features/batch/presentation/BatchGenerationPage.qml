pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Batch

// One production action for several products: choose, estimate, start, and follow the runs.
Item {
    id: page
    objectName: "batchPage"
    required property BatchGenerationPageState pageState
    readonly property bool sideBySide: width >= 1080
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.space.roomy

        Card {
            Layout.fillWidth: true
            spacing: AppTheme.space.cozy
            Heading {
                text: qsTr("批量生成工作区")
                Layout.fillWidth: true
                font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
            }
            BodyText { text: qsTr("把同一类生产动作放入批次，系统逐商品执行并保留每一项任务、扣费和失败原因。"); Layout.fillWidth: true }
            Row {
                spacing: AppTheme.space.small
                FilterChip {
                    objectName: "operation:IMAGE"
                    label: qsTr("批量商品图")
                    checkable: false
                    checked: page.pageState.operation === "IMAGE"
                    onClicked: page.pageState.operation = "IMAGE"
                }
                FilterChip {
                    objectName: "operation:COPY"
                    label: qsTr("批量文案方案")
                    checkable: false
                    checked: page.pageState.operation === "COPY"
                    onClicked: page.pageState.operation = "COPY"
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: AppTheme.space.compact
                Select {
                    objectName: "batchPlatform"
                    width: 150
                    model: page.pageState.platformOptions
                    textRole: "label"
                    valueRole: "key"
                    currentIndex: page.pageState.platformIndex
                    Accessible.name: qsTr("平台")
                    onActivated: (index) => page.pageState.choosePlatform(valueAt(index))
                }
                Select {
                    objectName: "batchCopyStyle"
                    visible: page.pageState.operation === "COPY"
                    width: 160
                    model: page.pageState.copyStyleLabels
                    textRole: "modelData"
                    currentIndex: page.pageState.copyStyleIndex
                    Accessible.name: qsTr("文案风格")
                    onActivated: (index) => page.pageState.chooseCopyStyle(page.pageState.copyStyles[index])
                }
                AppTextField {
                    objectName: "batchKeywords"
                    visible: page.pageState.operation === "COPY"
                    width: 240
                    label: qsTr("关键词")
                    placeholderText: qsTr("批量关键词（可选）")
                    text: page.pageState.keywords
                    onTextChanged: if (text !== page.pageState.keywords) page.pageState.keywords = text
                }
                Rectangle {
                    height: AppTheme.control.field
                    width: summary.implicitWidth + 2 * AppTheme.space.cozy
                    radius: height / 2
                    color: AppTheme.tint(AppTheme.primary, 0.14)
                    border.color: AppTheme.tint(AppTheme.primary, 0.4)
                    BodyText { id: summary; objectName: "batchSummary"; anchors.centerIn: parent; text: page.pageState.summaryText; color: AppTheme.chipText }
                }
                HeroFilledButton {
                    objectName: "startBatch"
                    text: page.pageState.startButtonText
                    busy: page.pageState.submitting
                    enabled: !page.pageState.submitting
                    implicitHeight: AppTheme.control.field
                    width: implicitWidth + 2 * AppTheme.space.wide
                    onClicked: page.pageState.start()
                }
            }
            Caption { text: page.pageState.operationNote; Layout.fillWidth: true }
        }

        Item {
            visible: page.pageState.loading
            Layout.fillWidth: true
            implicitHeight: 200
            StateCard { anchors.centerIn: parent; kind: StateCard.Loading }
        }

        GridLayout {
            visible: !page.pageState.loading
            Layout.fillWidth: true
            columns: page.sideBySide ? 2 : 1
            columnSpacing: AppTheme.space.roomy
            rowSpacing: AppTheme.space.roomy

            Card {
                title: qsTr("选择商品")
                Layout.fillWidth: true
                Layout.preferredWidth: page.sideBySide ? 5 : 1
                Layout.alignment: Qt.AlignTop
                spacing: AppTheme.space.small
                Caption { text: qsTr("商品图批次要求商品已上传至少一张原图。"); Layout.fillWidth: true }
                BodyText { visible: page.pageState.productCount === 0; text: qsTr("还没有商品，请先在商品中心创建。"); Layout.fillWidth: true }
                ListView {
                    id: pool
                    objectName: "productPool"
                    visible: page.pageState.productCount > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(contentHeight, 520)
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    model: page.pageState.productRows
                    delegate: RowLayout {
                        id: productRow
                        required property string productId
                        required property string title
                        required property string subtitle
                        required property bool selected
                        width: pool.width
                        spacing: AppTheme.space.small
                        TickBox {
                            objectName: "productTick:" + productRow.productId
                            checked: productRow.selected
                            Accessible.name: productRow.title
                            onToggled: page.pageState.toggleProduct(productRow.productId, checked)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: AppTheme.space.snug; Layout.bottomMargin: AppTheme.space.snug
                            spacing: AppTheme.space.hairline
                            BodyText { text: productRow.title; color: AppTheme.titleText; font.weight: AppTheme.weight.semibold; Layout.fillWidth: true }
                            Caption { text: productRow.subtitle; Layout.fillWidth: true }
                        }
                    }
                }
            }

            Card {
                title: qsTr("批量任务")
                Layout.fillWidth: true
                Layout.preferredWidth: page.sideBySide ? 7 : 1
                Layout.alignment: Qt.AlignTop
                spacing: AppTheme.space.medium
                BodyText { visible: page.pageState.runCount === 0; text: qsTr("尚未创建批量任务。"); Layout.fillWidth: true }
                Repeater {
                    // At most eight runs are shown.
                    model: page.pageState.runRows
                    delegate: RunCard {
                        Layout.fillWidth: true
                        onCancelRequested: (runId) => page.pageState.cancelRun(runId)
                    }
                }
            }
        }
    }

    component RunCard: Rectangle {
        id: runCard
        required property string runId
        required property string title
        required property string statusText
        required property bool failed
        required property bool canCancel
        required property string line
        required property real progress
        required property var items
        signal cancelRequested(string runId)
        objectName: "runCard:" + runId
        implicitHeight: runColumn.implicitHeight + 2 * AppTheme.space.cozy
        radius: AppTheme.buttonRadius
        color: AppTheme.glass(0.03)
        border.color: AppTheme.border
        ColumnLayout {
            id: runColumn
            x: AppTheme.space.cozy; y: AppTheme.space.cozy
            width: parent.width - 2 * AppTheme.space.cozy
            spacing: AppTheme.space.small
            RowLayout {
                Layout.fillWidth: true
                BodyText { text: runCard.title; color: AppTheme.titleText; font.weight: AppTheme.weight.bold; Layout.fillWidth: true }
                BodyText { text: runCard.statusText; font.weight: AppTheme.weight.bold; color: runCard.failed ? AppTheme.batchFailed : AppTheme.primary }
                IconButton {
                    objectName: "cancelRun:" + runCard.runId
                    visible: runCard.canCancel
                    iconName: "stop"
                    danger: true
                    tip: qsTr("取消未开始项")
                    onClicked: runCard.cancelRequested(runCard.runId)
                }
            }
            Caption { text: runCard.line; Layout.fillWidth: true }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 6
                radius: height / 2
                color: AppTheme.glass(0.1)
                Accessible.role: Accessible.ProgressBar
                Accessible.name: qsTr("进度 %1").arg(Math.round(runCard.progress * 100) + "%")
                Rectangle { width: parent.width * runCard.progress; height: parent.height; radius: height / 2; color: AppTheme.primary }
            }
            Flow {
                Layout.fillWidth: true
                spacing: AppTheme.space.snug
                Repeater {
                    model: runCard.items
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        implicitWidth: chipRow.implicitWidth + 2 * AppTheme.space.small
                        implicitHeight: 26
                        radius: height / 2
                        color: AppTheme.glass(0.06)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: chip.modelData.label
                        Accessible.description: chip.modelData.tip
                        HoverHandler { id: hover }
                        ToolTip.visible: hover.hovered
                        ToolTip.text: chip.modelData.tip
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: AppTheme.space.tiny
                            Icon { name: chip.modelData.iconName; size: AppTheme.control.iconSmall; color: chip.modelData.failed ? AppTheme.batchFailed : AppTheme.primarySoft; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: chip.modelData.label; color: AppTheme.labelText; font.pixelSize: AppTheme.textSize.small; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                }
            }
        }
    }
}
