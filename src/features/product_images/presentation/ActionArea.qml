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

    SectionLabel { text: "选择商品" }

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
            hint: "请选择一个商品"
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
            Button {
                id: generate
                objectName: "generateButton"
                readonly property bool busy: area.pageState.generation.buttonBusy
                text: area.pageState.generation.buttonLabel
                enabled: !busy
                implicitHeight: 48
                leftPadding: AppTheme.space.wide; rightPadding: AppTheme.space.wide
                Accessible.name: text
                onClicked: area.pageState.generation.generate()
                contentItem: Row {
                    spacing: AppTheme.space.small
                    Spinner {
                        running: generate.busy
                        size: 16
                        color: AppTheme.white
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Icon { visible: !generate.busy; name: "sparkle"; size: AppTheme.control.icon; color: AppTheme.white; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: generate.text
                        color: AppTheme.white
                        font.pixelSize: AppTheme.textSize.medium; font.weight: AppTheme.weight.bold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                // Busy keeps the filled look, a little faded.
                background: Rectangle {
                    radius: AppTheme.buttonRadius
                    color: generate.busy ? AppTheme.tint(AppTheme.primary, 0.78)
                                         : generate.down ? Qt.darker(AppTheme.primary, 1.15)
                                         : generate.hovered ? Qt.lighter(AppTheme.primary, 1.08) : AppTheme.primary
                    border.color: generate.activeFocus ? AppTheme.primarySoft : "transparent"
                }
            }
        }
    }

    component ActionButton: Button {
        id: action
        property string iconName
        implicitHeight: 48
        leftPadding: AppTheme.space.roomy; rightPadding: AppTheme.space.roomy
        Accessible.name: text
        contentItem: Row {
            spacing: AppTheme.space.small
            opacity: action.enabled ? 1 : 0.45
            Icon { name: action.iconName; size: AppTheme.control.icon; color: AppTheme.surfaceText; anchors.verticalCenter: parent.verticalCenter }
            Text { text: action.text; color: AppTheme.surfaceText; font.pixelSize: AppTheme.textSize.medium; font.weight: AppTheme.weight.semibold; anchors.verticalCenter: parent.verticalCenter }
        }
        background: Rectangle {
            radius: AppTheme.buttonRadius
            color: action.hovered && action.enabled ? AppTheme.glass(0.08) : AppTheme.glass(0.04)
            border.color: action.activeFocus ? AppTheme.primarySoft : AppTheme.border
        }
    }
}
