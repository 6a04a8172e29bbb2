pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// Target platform and aspect ratio. Wrapping rows take the panel's width directly: with only
// fillWidth the layout kept their first, narrow height and the rows ran into the next section.
ColumnLayout {
    id: choices
    required property ProductImagesPageState pageState
    readonly property WorkbenchChoices record: pageState.choices
    spacing: AppTheme.space.medium

    SectionLabel { text: qsTr("目标电商平台") }
    Flow {
        Layout.preferredWidth: choices.width
        spacing: AppTheme.space.small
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
        Layout.preferredWidth: choices.width
    }

    SectionLabel { text: qsTr("尺寸比例") }
    Flow {
        Layout.preferredWidth: choices.width
        spacing: AppTheme.space.small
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
        Layout.preferredWidth: choices.width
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
