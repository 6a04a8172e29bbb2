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
        anchors.margins: 18
        spacing: 18

        Row {
            spacing: 12
            Item {
                width: 44; height: 44
                Rectangle {
                    anchors.centerIn: parent
                    width: 52; height: 52; radius: 18
                    color: AppTheme.tint(AppTheme.primary, 0.25)
                    opacity: 0.6
                }
                Image {
                    anchors.fill: parent
                    source: "qrc:/Kestrova/Shared/assets/icons/kestrova-logo.png"
                    sourceSize: Qt.size(88, 88)
                    smooth: true
                    mipmap: true
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Heading { text: "Kestrova Studio"; color: AppTheme.white; font.pixelSize: 17; font.weight: 700 }
                BodyText { text: "Zorlet 电商内容工作台"; color: AppTheme.mutedText; font.pixelSize: 12 }
            }
        }

        Rectangle { width: parent.width; height: 1; color: AppTheme.divider }

        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: AppContext.router.navigationItems
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    readonly property bool current: AppContext.router.path === modelData.route
                    objectName: "nav:" + modelData.route
                    width: parent.width
                    height: 44
                    text: modelData.label
                    Accessible.name: modelData.label
                    onClicked: AppContext.router.go(modelData.route)
                    contentItem: Row {
                        spacing: 12
                        leftPadding: 6
                        Icon {
                            name: entry.modelData.icon
                            size: 20
                            color: entry.current ? AppTheme.white : AppTheme.mutedText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: entry.modelData.label
                            color: entry.current ? AppTheme.white : AppTheme.labelText
                            font.pixelSize: 14
                            font.weight: entry.current ? 600 : 500
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle {
                        radius: 14
                        color: entry.current ? AppTheme.tint(AppTheme.primary, 0.18)
                                             : entry.hovered ? AppTheme.glass(0.04) : "transparent"
                    }
                }
            }
        }
    }
}
