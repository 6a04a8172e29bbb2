import QtQuick
import QtQuick.Controls.Basic
import Kestrova.Shared
import Kestrova.App

// The workspace navigation: logo, name and the ten entries; the current one is highlighted.
Rectangle {
    id: sidebar
    objectName: "sidebar"
    width: 268
    gradient: Gradient {
        GradientStop { position: 0.0; color: AppTheme.topBar }
        GradientStop { position: 1.0; color: AppTheme.background }
    }

    Column {
        anchors.fill: parent
        anchors.margins: AppTheme.space.roomy
        spacing: AppTheme.space.roomy

        Row {
            spacing: AppTheme.space.medium
            Item {
                width: 44; height: 44
                Rectangle {
                    anchors.centerIn: parent
                    width: 52; height: 52; radius: AppTheme.corner.button
                    color: AppTheme.tint(AppTheme.primary, 0.25)
                    opacity: 0.6
                }
                Image {
                    anchors.fill: parent
                    source: "qrc:/Kestrova/Shared/assets/icons/kestrova-logo.png"
                    sourceSize.width: 88
                    sourceSize.height: 88
                    smooth: true
                    mipmap: true
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: AppTheme.space.hairline
                Heading { text: "Kestrova Studio"; color: AppTheme.white; font.pixelSize: AppTheme.textSize.brand; font.weight: AppTheme.weight.bold }
                BodyText { text: qsTr("Zorlet 电商内容工作台"); color: AppTheme.mutedText; font.pixelSize: AppTheme.textSize.small }
            }
        }

        Rectangle { width: parent.width; height: 1; color: AppTheme.divider }

        Column {
            width: parent.width
            spacing: AppTheme.space.snug
            Repeater {
                model: AppContext.router.navigationItems
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property bool current: AppContext.router.path === modelData.route
                    // Ctrl+1 … Ctrl+9 in sidebar order.
                    readonly property var shortcut: Shortcuts.page(index)
                    objectName: "nav:" + modelData.route
                    width: parent.width
                    height: AppTheme.control.field
                    text: modelData.label
                    Accessible.name: modelData.label
                    Accessible.description: shortcut ? qsTr("快捷键 %1").arg(shortcut.text) : ""
                    ToolTip.visible: hovered && shortcut !== null
                    ToolTip.text: Shortcuts.tip(modelData.label, shortcut)
                    ToolTip.delay: 600
                    onClicked: AppContext.router.go(modelData.route)
                    Shortcut {
                        sequences: entry.shortcut ? entry.shortcut.keys : []
                        enabled: entry.shortcut !== null
                        onActivated: entry.clicked()
                    }
                    contentItem: Row {
                        spacing: AppTheme.space.medium
                        leftPadding: AppTheme.space.snug
                        Icon {
                            name: entry.modelData.icon
                            size: AppTheme.control.iconLarge
                            color: entry.current ? AppTheme.white : AppTheme.mutedText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: entry.modelData.label
                            color: entry.current ? AppTheme.white : AppTheme.labelText
                            font.pixelSize: AppTheme.textSize.medium
                            font.weight: entry.current ? AppTheme.weight.semibold : AppTheme.weight.medium
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle {
                        radius: AppTheme.corner.panel
                        color: entry.current ? AppTheme.tint(AppTheme.primary, 0.18)
                                             : entry.hovered ? AppTheme.glass(0.04) : "transparent"
                    }
                }
            }
        }
    }
}
