pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// The product chooser and the three actions: upload originals, remove the background, generate.
ColumnLayout {
    id: area
    required property ProductImagesPageState pageState
    property bool wide: true
    spacing: AppTheme.space.small

    SectionLabel { text: "选择商品" }

    GridLayout {
        Layout.fillWidth: true
        columns: area.wide ? 2 : 1
        columnSpacing: AppTheme.space.medium
        rowSpacing: AppTheme.space.medium

        ComboBox {
            id: chooser
            objectName: "productChooser"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            implicitHeight: 48
            model: area.pageState.productList
            textRole: "name"
            valueRole: "id"
            currentIndex: area.pageState.selectedProductIndex
            displayText: currentIndex < 0 ? "请选择一个商品" : currentText
            Accessible.name: "选择商品"
            Accessible.description: displayText
            onActivated: (index) => area.pageState.changeProduct(valueAt(index))
            contentItem: Text {
                leftPadding: AppTheme.space.large
                rightPadding: 36
                text: chooser.displayText
                color: chooser.currentIndex < 0 ? AppTheme.placeholderText : AppTheme.surfaceText
                font.pixelSize: AppTheme.textSize.medium
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            indicator: Icon {
                name: "chevron-down"; size: 16; color: AppTheme.mutedText
                x: chooser.width - width - 14; y: (chooser.height - height) / 2
            }
            background: Rectangle {
                radius: AppTheme.fieldRadius
                color: AppTheme.surface
                border.color: chooser.activeFocus ? AppTheme.primary : AppTheme.border
            }
            delegate: ItemDelegate {
                id: option
                required property string name
                required property int index
                width: chooser.width
                text: name
                Accessible.name: name
                highlighted: chooser.highlightedIndex === index
                contentItem: Text { text: option.text; color: AppTheme.surfaceText; font.pixelSize: AppTheme.textSize.medium; elide: Text.ElideRight }
                background: Rectangle { color: option.highlighted ? AppTheme.tint(AppTheme.primary, 0.18) : "transparent" }
            }
            popup.background: Rectangle { radius: AppTheme.panelRadius; color: AppTheme.popup; border.color: AppTheme.border }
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
                enabled: !area.pageState.busy
                onClicked: area.pageState.originals.uploadOriginals()
            }
            ActionButton {
                id: removal
                objectName: "removeBackground"
                text: "主图去底（可选）"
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
                busy: area.pageState.generation.buttonBusy
                enabled: !busy
                onClicked: area.pageState.generation.generate()
            }
        }
    }
}
