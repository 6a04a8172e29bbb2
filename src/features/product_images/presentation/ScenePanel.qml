pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// Scene direction (a template or white background) and the creative package.
ColumnLayout {
    id: scene
    required property ProductImagesPageState pageState
    readonly property LibraryState library: pageState.library
    readonly property WorkbenchChoices record: pageState.choices
    spacing: AppTheme.space.medium

    SectionLabel {
        text: qsTr("场景模板")
        caption: qsTr("单选一个场景方向。白底图仅生成无文字、无场景的纯白商品图，并会关闭其他出图模式。")
    }
    Flow {
        Layout.fillWidth: true
        spacing: AppTheme.space.small
        FilterChip {
            objectName: "templateChip:white"
            label: qsTr("白底图")
            checkable: false
            checked: scene.record.whiteBackgroundMode
            enabled: !scene.pageState.busy
            onClicked: scene.library.selectWhiteBackground()
        }
        Repeater {
            model: scene.library.templateChips
            delegate: FilterChip {
                required property string templateId
                required property bool selected
                required label
                objectName: "templateChip:" + templateId
                checkable: false
                checked: selected
                enabled: !scene.pageState.busy
                onClicked: if (!selected) scene.library.selectTemplate(templateId)
            }
        }
    }

    // Dimmed and out of reach while white background is on.
    ColumnLayout {
        objectName: "packageSection"
        Layout.fillWidth: true
        spacing: AppTheme.space.medium
        opacity: scene.record.whiteBackgroundMode ? 0.42 : 1
        enabled: !scene.record.whiteBackgroundMode

        SectionLabel { text: qsTr("图片图组") }
        Flow {
            Layout.fillWidth: true
            spacing: AppTheme.space.small
            Repeater {
                model: scene.library.packageChips
                delegate: FilterChip {
                    required property string value
                    required property bool selected
                    required label
                    objectName: "packageChip:" + value
                    checkable: false
                    checked: selected
                    onClicked: scene.library.selectCreativePackage(value)
                }
            }
        }
        Caption {
            visible: text.length > 0
            text: scene.library.packageDescription
            Layout.fillWidth: true
        }
        Rectangle {
            objectName: "detailGuide"
            visible: scene.library.showDetailGuide
            Layout.fillWidth: true
            implicitHeight: guide.implicitHeight + 2 * AppTheme.space.cozy
            radius: AppTheme.panelRadius
            color: AppTheme.tint(AppTheme.primary, 0.12)
            border.color: AppTheme.tint(AppTheme.primary, 0.4)
            ColumnLayout {
                id: guide
                x: AppTheme.space.cozy; y: AppTheme.space.cozy
                width: parent.width - 2 * AppTheme.space.cozy
                spacing: AppTheme.space.tiny
                BodyText { text: qsTr("详情单图工作流"); color: AppTheme.titleText; font.weight: AppTheme.weight.bold; Layout.fillWidth: true }
                Caption { text: scene.library.detailGuideText; Layout.fillWidth: true }
            }
        }
    }
}
