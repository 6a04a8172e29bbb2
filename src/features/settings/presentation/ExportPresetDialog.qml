pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Settings

// Makes or edits one export preset. The values live in the fields until the preset is kept: a
// refused save shows why and keeps every value; "取消" or Escape drops them. Enter saves.
Dialog {
    id: dialog
    objectName: "exportPresetDialog"
    required property SettingsPageState pageState
    property string presetId
    property string refusal

    // Fills the fields from a draft of the presets and opens.
    function openWith(draft) {
        presetId = draft.id
        refusal = ""
        nameField.text = draft.name
        platformSelect.currentIndex = Math.max(0, platformSelect.indexOfValue(draft.platform))
        sizingSelect.currentIndex = Math.max(0, sizingSelect.indexOfValue(draft.sizing))
        widthField.text = String(draft.width)
        heightField.text = String(draft.height)
        fitSelect.currentIndex = Math.max(0, fitSelect.indexOfValue(draft.fit))
        backgroundField.text = draft.background
        formatSelect.currentIndex = Math.max(0, formatSelect.indexOfValue(draft.format))
        minQualityField.text = String(draft.minQuality)
        maxQualityField.text = String(draft.maxQuality)
        capField.text = String(draft.maxKilobytes)
        minSideField.text = String(draft.minSide)
        open()
        nameField.forceActiveFocus()
    }
    function save() {
        refusal = dialog.pageState.savePreset({
            "id": dialog.presetId,
            "name": nameField.text,
            "platform": platformSelect.currentValue,
            "sizing": sizingSelect.currentValue,
            "width": widthField.text,
            "height": heightField.text,
            "fit": fitSelect.currentValue,
            "background": backgroundField.text,
            "format": formatSelect.currentValue,
            "minQuality": minQualityField.text,
            "maxQuality": maxQualityField.text,
            "maxKilobytes": capField.text,
            "minSide": minSideField.text
        })
        if (refusal.length === 0) close()
    }

    readonly property bool box: sizingSelect.currentValue === "box"
    readonly property bool jpeg: formatSelect.currentValue === "jpeg"

    title: presetId.length > 0 ? qsTr("编辑导出规格") : qsTr("新建导出规格")
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    // Only Escape or "取消" drop what was typed; a stray click beside the dialog does not.
    closePolicy: Popup.CloseOnEscape
    width: 620
    padding: AppTheme.space.section
    topPadding: 0
    standardButtons: Dialog.NoButton
    background: Rectangle { radius: AppTheme.dialogRadius; color: AppTheme.surface; border.color: AppTheme.border }
    header: Heading {
        text: dialog.title
        padding: AppTheme.space.section
        font.pixelSize: AppTheme.titleLarge.size; font.weight: AppTheme.titleLarge.weight
    }

    // The one child fills the content area and gives the dialog its height.
    ColumnLayout {
        width: dialog.availableWidth
        spacing: AppTheme.space.medium
        Keys.onReturnPressed: dialog.confirmByKey()
        Keys.onEnterPressed: dialog.confirmByKey()

        AppTextField {
            id: nameField
            objectName: "presetNameField"
            Layout.fillWidth: true
            label: qsTr("名称")
            placeholderText: qsTr("例如：小红书 封面")
            maximumLength: 40
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.medium
            LabelledSelect {
                id: platformSelect
                objectName: "presetPlatformSelect"
                label: qsTr("平台")
                model: dialog.pageState.exportPresets.platformChoices
            }
            LabelledSelect {
                id: sizingSelect
                objectName: "presetSizingSelect"
                label: qsTr("尺寸方式")
                model: dialog.pageState.presetSizingChoices
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.medium
            NumberField {
                id: widthField
                objectName: "presetWidthField"
                label: sizingSelect.currentValue === "longest_side" ? qsTr("最长边（px）")
                     : dialog.box ? qsTr("宽（px）") : qsTr("宽度（px）")
            }
            NumberField {
                id: heightField
                objectName: "presetHeightField"
                visible: dialog.box
                label: qsTr("高（px）")
            }
            LabelledSelect {
                id: fitSelect
                objectName: "presetFitSelect"
                visible: dialog.box
                label: qsTr("适配")
                // Its choices are the longest texts of the row.
                Layout.preferredWidth: 160
                model: dialog.pageState.presetFitChoices
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.tiny
            Caption { text: qsTr("背景色"); Layout.fillWidth: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space.small
                Repeater {
                    model: dialog.pageState.presetBackgroundChoices
                    delegate: Swatch {}
                }
                AppTextField {
                    id: backgroundField
                    objectName: "presetBackgroundField"
                    Layout.fillWidth: true
                    label: qsTr("背景色（#rrggbb）")
                    maximumLength: 7
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.medium
            LabelledSelect {
                id: formatSelect
                objectName: "presetFormatSelect"
                label: qsTr("格式")
                model: dialog.pageState.presetFormatChoices
            }
            NumberField {
                id: minQualityField
                objectName: "presetMinQualityField"
                visible: dialog.jpeg
                label: qsTr("JPEG 质量下限")
            }
            NumberField {
                id: maxQualityField
                objectName: "presetMaxQualityField"
                visible: dialog.jpeg
                label: qsTr("JPEG 质量上限")
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.medium
            NumberField {
                id: capField
                objectName: "presetMaxKilobytesField"
                label: qsTr("文件大小上限（KB）")
            }
            BodyText {
                objectName: "presetMegabytes"
                Layout.preferredWidth: 84
                Layout.alignment: Qt.AlignVCenter
                text: dialog.pageState.megabytesText(capField.text)
                color: AppTheme.labelText
                wrapMode: Text.NoWrap
                Accessible.name: qsTr("文件大小上限 %1").arg(text)
            }
            NumberField {
                id: minSideField
                objectName: "presetMinSideField"
                label: qsTr("最小尺寸（px）")
            }
        }

        BodyText {
            objectName: "presetRefusal"
            visible: text.length > 0
            Layout.fillWidth: true
            text: dialog.refusal
            color: AppTheme.dangerText
            Accessible.role: Accessible.AlertMessage
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space.small
            spacing: AppTheme.space.small
            Item { Layout.fillWidth: true }
            HeroOutlinedButton {
                id: cancelButton
                objectName: "presetCancelButton"
                text: qsTr("取消")
                implicitHeight: AppTheme.control.regular
                Layout.preferredWidth: 90
                onClicked: dialog.close()
            }
            HeroFilledButton {
                objectName: "presetSaveButton"
                text: qsTr("保存")
                implicitHeight: AppTheme.control.regular
                Layout.preferredWidth: 90
                onClicked: dialog.save()
            }
        }
    }

    // Enter saves wherever the focus is, except on "取消", which it presses.
    function confirmByKey() {
        if (cancelButton.activeFocus) close()
        else save()
    }

    // A drop-down under its label; the label names it for screen readers.
    component LabelledSelect: ColumnLayout {
        id: labelled
        property string label
        property alias model: select.model
        property alias currentIndex: select.currentIndex
        readonly property var currentValue: select.currentValue
        function indexOfValue(value) { return select.indexOfValue(value) }
        // Fields of a row share it in proportion to these widths; one left alone in its row
        // (the others hidden) keeps the width of a half.
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.maximumWidth: 280
        Layout.alignment: Qt.AlignBottom
        spacing: AppTheme.space.tiny
        Caption { text: labelled.label; Layout.fillWidth: true }
        Select {
            id: select
            objectName: labelled.objectName.length > 0 ? labelled.objectName + ":box" : ""
            Layout.fillWidth: true
            textRole: "label"
            valueRole: "value"
            Accessible.name: labelled.label
        }
    }

    // Whole pixels, kilobytes or a quality: digits only.
    component NumberField: AppTextField {
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        Layout.maximumWidth: 280
        Layout.alignment: Qt.AlignBottom
        validator: IntValidator { bottom: 0; top: 99999999 }
        inputMethodHints: Qt.ImhDigitsOnly
    }

    // One background colour to pick; the field beside holds the one chosen.
    component Swatch: AbstractButton {
        id: swatch
        required property string value
        required property string label
        readonly property bool chosen: backgroundField.text.toLowerCase() === swatch.value
        objectName: "presetSwatch:" + swatch.value
        text: swatch.label
        focusPolicy: Qt.StrongFocus
        checkable: false
        Accessible.name: swatch.label
        Accessible.description: swatch.value
        Accessible.checkable: true
        Accessible.checked: swatch.chosen
        Layout.alignment: Qt.AlignVCenter
        ToolTip.visible: hovered || visualFocus
        ToolTip.text: swatch.label + " " + swatch.value
        onClicked: backgroundField.text = swatch.value
        implicitWidth: AppTheme.control.regular
        implicitHeight: AppTheme.control.regular
        contentItem: Item {}
        background: Rectangle {
            radius: height / 2
            color: swatch.value
            border.width: swatch.chosen || swatch.visualFocus ? AppTheme.space.hairline : AppTheme.fieldBorderWidth
            border.color: swatch.visualFocus ? AppTheme.primarySoft : swatch.chosen ? AppTheme.primary : AppTheme.border
        }
    }
}
