import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Jobs

// Every job of the account. The list scrolls by itself, so only the cards in view exist.
Item {
    id: page
    objectName: "jobsPage"
    required property JobsPageState pageState
    readonly property bool roomy: width >= 1024
    readonly property bool sideBySide: width >= 980
    implicitHeight: 0  // fills the shell's viewport and scrolls its own list

    JobList {
        id: list
        objectName: "jobListView"
        pageState: page.pageState
        roomy: page.roomy
        sideBySide: page.sideBySide
        onCancelRequested: (jobId) => { cancelDialog.jobId = jobId; cancelDialog.open() }
        anchors.fill: parent
        clip: true
        spacing: AppTheme.space.medium
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: page.pageState.loading || page.pageState.errorText.length > 0 ? null : page.pageState.jobList
        header: ColumnLayout {
            id: header
            readonly property JobList view: ListView.view as JobList
            readonly property JobsPageState s: header.view.pageState
            width: header.view.width
            spacing: AppTheme.space.large
            GridLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: AppTheme.space.tiny
                columns: header.view.roomy ? 2 : 1
                columnSpacing: AppTheme.space.wide
                rowSpacing: AppTheme.space.large
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space.compact
                    Heading {
                        text: qsTr("生成任务")
                        Layout.fillWidth: true
                        font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                    }
                    BodyText {
                        text: qsTr("统一查看商品图、文案和后续海报任务的执行状态。对客户端仅显示公共引擎名和业务状态，不展示真实模型细节。")
                        Layout.fillWidth: true
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: AppTheme.space.compact
                        HeroFilledButton {
                            objectName: "refreshJobs"
                            text: qsTr("刷新任务")
                            implicitHeight: AppTheme.control.field
                            width: implicitWidth + 2 * AppTheme.space.roomy
                            // F5 (the shell's) loads the page again the same way.
                            ToolTip.visible: hovered
                            ToolTip.text: Shortcuts.tip(text, Shortcuts.refresh)
                            Accessible.description: qsTr("快捷键 %1").arg(Shortcuts.refresh.text)
                            onClicked: header.s.reload()
                        }
                        HeroOutlinedButton { text: qsTr("去商品图生成"); implicitHeight: AppTheme.control.field; width: implicitWidth + 2 * AppTheme.space.roomy; onClicked: Navigator.go(Routes.productImages) }
                        HeroOutlinedButton { text: qsTr("去文案生成"); implicitHeight: AppTheme.control.field; width: implicitWidth + 2 * AppTheme.space.roomy; onClicked: Navigator.go(Routes.productCopy) }
                    }
                }
                Card {
                    title: qsTr("任务概览")
                    Layout.preferredWidth: header.view.roomy ? 300 : -1
                    Layout.fillWidth: !header.view.roomy
                    Layout.alignment: Qt.AlignTop
                    spacing: AppTheme.space.snug
                    BodyText { objectName: "jobSummary"; text: header.s.summaryLine; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.subtitle; font.weight: AppTheme.weight.bold }
                    Caption { text: qsTr("任务详情仅展示 Kestrova 公共引擎名与执行阶段，避免供应商和模型信息外泄。"); Layout.fillWidth: true }
                }
            }
            Item {
                visible: header.s.loading
                Layout.fillWidth: true
                implicitHeight: 160
                StateCard { anchors.centerIn: parent; kind: StateCard.Loading }
            }
            Card {
                objectName: "jobsError"
                visible: !header.s.loading && header.s.errorText.length > 0
                Layout.fillWidth: true
                StateCard { kind: StateCard.Failure; iconName: "cloud-off"; text: header.s.errorText; onRetry: header.s.reload() }
            }
            Card {
                visible: !header.s.loading && header.s.errorText.length === 0 && header.s.jobCount === 0
                Layout.fillWidth: true
                BodyText { text: qsTr("当前还没有任务记录。"); Layout.fillWidth: true }
            }
        }
        delegate: JobCard {
            id: job
            readonly property JobList view: ListView.view as JobList
            width: job.view.width
            sideBySide: job.view.sideBySide
            onCancelRequested: (jobId) => job.view.cancelRequested(jobId)
        }
    }

    ConfirmDialog {
        id: cancelDialog
        objectName: "cancelJobDialog"
        property string jobId
        title: qsTr("取消任务")
        message: qsTr("取消后将停止后续生成，已取消的任务不扣服务额度。")
        cancelText: qsTr("继续生成")
        confirmText: qsTr("确认取消")
        onConfirmed: page.pageState.cancelJob(jobId)
    }
}
