import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova

// Target platform, aspect ratio and the detail-completion switch.
ColumnLayout {
    id: choices
    required property ProductImagesPageState pageState
    readonly property WorkbenchChoices record: pageState.choices
    spacing: 12

    SectionLabel { text: "目标电商平台" }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: choices.record.platformChips
            delegate: OptionChip {
                objectName: "platformChip:" + value
                onClicked: choices.record.choosePlatform(value)
            }
        }
    }
    Caption {
        visible: text.length > 0
        text: choices.record.platformDescription
        Layout.fillWidth: true
    }

    SectionLabel { text: "尺寸比例" }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: choices.record.aspectRatioChips
            delegate: OptionChip {
                objectName: "ratioChip:" + value
                enabled: !choices.record.aspectRatioLocked
                opacity: enabled ? 1 : 0.5
                onClicked: choices.record.chooseAspectRatio(value)
            }
        }
    }
    Caption {
        visible: text.length > 0
        text: choices.record.aspectRatioNote
        Layout.fillWidth: true
    }

    RowLayout {
        visible: !choices.record.whiteBackgroundMode
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            BodyText { text: "自研算法自动补全不可见细节"; color: AppTheme.titleText; font.weight: 600; Layout.fillWidth: true }
            Caption { text: "根据品类补全合理的角度、局部结构与使用状态，不生成未经确认的参数、认证或功效承诺。"; Layout.fillWidth: true }
        }
        Switch {
            id: autoComplete
            objectName: "autoCompleteSwitch"
            checked: choices.record.autoCompleteDetails
            Accessible.name: "自研算法自动补全不可见细节"
            onToggled: choices.record.autoCompleteDetails = checked
            indicator: Rectangle {
                implicitWidth: 44; implicitHeight: 24
                x: autoComplete.leftPadding
                y: (autoComplete.height - height) / 2
                radius: 12
                color: autoComplete.checked ? AppTheme.primary : AppTheme.glass(0.12)
                border.color: autoComplete.activeFocus ? AppTheme.primarySoft : "transparent"
                Rectangle {
                    x: autoComplete.checked ? parent.width - width - 3 : 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18; height: 18; radius: 9
                    color: AppTheme.white
                }
            }
        }
    }

    // A chip that only selects: a tap on the chosen one changes nothing.
    component OptionChip: FilterChip {
        required property string value
        required property bool selected
        required label
        checkable: false
        checked: selected
    }
}
