pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Products
import Kestrova.ProductImages

// The product chooser and the three actions: upload originals, remove the background, generate.
ColumnLayout {
    id: area
    required property ProductImagesPageState pageState
    property bool wide: true
    spacing: AppTheme.space.small

    SectionLabel { text: qsTr("选择商品") }

    GridLayout {
        Layout.fillWidth: true
        columns: area.wide ? 2 : 1
        columnSpacing: AppTheme.space.medium
        rowSpacing: AppTheme.space.medium

        ProductPicker {
            objectName: "productChooser"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            chooser: area.pageState.chooser
            hint: qsTr("请选择一个商品")
        }

        Flow {
            id: buttons
            spacing: AppTheme.space.compact
            Layout.fillWidth: !area.wide
            Layout.preferredWidth: area.wide ? upload.implicitWidth + removal.implicitWidth + generate.implicitWidth + 2 * spacing : -1
            Layout.alignment: Qt.AlignBottom

            ActionButton {
                id: upload
                objectName: "uploadOriginals"
                text: area.pageState.originals.uploadButtonText
                iconName: "upload"
                shortcut: Shortcuts.upload
                enabled: !area.pageState.busy
                onClicked: area.pageState.originals.uploadOriginals()
            }
            ActionButton {
                id: removal
                objectName: "removeBackground"
                text: qsTr("主图去底（可选）")
                iconName: "scissors"
                enabled: !area.pageState.busy
                onClicked: area.pageState.originals.removeBackground()
            }
            ActionButton {
                id: generate
                objectName: "generateButton"
                text: area.pageState.generation.buttonLabel
                iconName: "sparkle"
                filled: true
                shortcut: Shortcuts.generate
                busy: area.pageState.generation.buttonBusy
                enabled: !busy
                onClicked: area.pageState.generation.generate()
            }
        }
    }
}
