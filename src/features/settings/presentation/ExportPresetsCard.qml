pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Settings

// The export presets offered when a picture is saved: the built-in ones to copy, the user's own
// to edit or delete, and a new one.
Card {
    id: card
    objectName: "exportPresetsCard"
    required property SettingsPageState pageState
    readonly property SettingsPageState s: pageState

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space.medium
        ColumnLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space.hairline
            Heading { text: qsTr("导出规格"); Layout.fillWidth: true }
            Caption {
                text: qsTr("保存图片时按所选规格调整尺寸、格式和文件大小。删除规格不会影响已保存的图片。")
                Layout.fillWidth: true
            }
        }
        ActionButton {
            objectName: "newPresetButton"
            text: qsTr("新建规格")
            iconName: "plus"
            filled: true
            small: true
            onClicked: editor.openWith(card.s.exportPresets.newDraft())
        }
    }

    ColumnLayout {
        objectName: "presetRows"
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: card.s.exportPresets.presetList
            delegate: PresetRow {}
        }
    }

    ExportPresetDialog { id: editor; pageState: card.s }

    ConfirmDialog {
        id: removeDialog
        objectName: "removePresetDialog"
        property string presetId
        title: qsTr("删除导出规格")
        confirmText: qsTr("删除")
        onConfirmed: card.s.removePreset(presetId)
    }

    // One preset: its name (and "内置" for the program's own), the marketplace, the summary and
    // what can be done with it.
    component PresetRow: Item {
        id: row
        required property var model
        required property int index
        required property string name
        required property string platformLabel
        required property string summary
        required property bool builtIn
        readonly property string presetId: row.model.id
        objectName: "presetRow:" + row.name
        Layout.fillWidth: true
        implicitHeight: Math.max(rowLine.implicitHeight, AppTheme.control.small) + 2 * AppTheme.space.compact

        Rectangle {
            visible: row.index > 0
            width: parent.width
            height: 1
            color: AppTheme.divider
        }
        RowLayout {
            id: rowLine
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: AppTheme.space.medium
            // The name takes what the other columns leave; they grow a little with the page so
            // the columns line up row by row.
            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space.small
                BodyText {
                    objectName: "presetName:" + row.name
                    text: row.name
                    color: AppTheme.surfaceText
                    font.weight: AppTheme.weight.semibold
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    // Whole pixels: a layout rounding the width down would elide a name that fits.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                }
                Tag {
                    visible: row.builtIn
                    text: qsTr("内置")
                    foreground: AppTheme.primarySoft
                    fill: AppTheme.tint(AppTheme.primary, 0.16)
                }
                Item { Layout.fillWidth: true }
            }
            BodyText {
                text: row.platformLabel
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Layout.preferredWidth: Math.max(110, rowLine.width * 0.14)
                Accessible.name: qsTr("平台 %1").arg(text)
            }
            BodyText {
                objectName: "presetSummary:" + row.name
                text: row.summary
                color: AppTheme.labelText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Layout.preferredWidth: Math.max(250, rowLine.width * 0.28)
            }
            // The actions take one fixed width so the columns line up row by row.
            RowLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: 190
                spacing: AppTheme.space.small
                Item { Layout.fillWidth: true }
                ActionButton {
                    objectName: "copyPreset:" + row.name
                    visible: card.s.presetCopyable(row.presetId)
                    text: qsTr("复制")
                    iconName: "layers"
                    small: true
                    Accessible.name: qsTr("复制 %1").arg(row.name)
                    onClicked: editor.openWith(card.s.exportPresets.draftOf(row.presetId))
                }
                ActionButton {
                    objectName: "editPreset:" + row.name
                    visible: !row.builtIn
                    text: qsTr("编辑")
                    iconName: "note"
                    small: true
                    Accessible.name: qsTr("编辑 %1").arg(row.name)
                    onClicked: editor.openWith(card.s.exportPresets.draftOf(row.presetId))
                }
                ActionButton {
                    objectName: "removePreset:" + row.name
                    visible: !row.builtIn
                    text: qsTr("删除")
                    iconName: "trash"
                    small: true
                    tone: AppTheme.dangerText
                    Accessible.name: qsTr("删除 %1").arg(row.name)
                    onClicked: {
                        removeDialog.presetId = row.presetId
                        removeDialog.message = card.s.removePresetQuestion(row.name)
                        removeDialog.open()
                    }
                }
            }
        }
    }
}
