import QtQuick
import QtQuick.Controls.Basic
import Kestrova

// The workspace navigation: logo, name and the ten entries; the current one is highlighted.
Rectangle {
    id: sidebar
    objectName: "sidebar"
    width: 268
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#0B1020" }
        GradientStop { position: 1.0; color: "#070A12" }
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
                    color: Qt.rgba(0x7C / 255, 0x48 / 255, 0xFF / 255, 0.25)
                    opacity: 0.6
                }
                Image {
                    anchors.fill: parent
                    source: "qrc:/Kestrova/assets/icons/kestrova-logo.png"
                    sourceSize: Qt.size(88, 88)
                    smooth: true
                    mipmap: true
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text { text: "Kestrova Studio"; color: "#FFFFFF"; font.pixelSize: 17; font.weight: 700 }
                Text { text: "Zorlet 电商内容工作台"; color: "#8D9ABB"; font.pixelSize: 12 }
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
                            color: entry.current ? "#FFFFFF" : "#8D9ABB"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: entry.modelData.label
                            color: entry.current ? "#FFFFFF" : "#D3DBF3"
                            font.pixelSize: 14
                            font.weight: entry.current ? 600 : 500
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle {
                        radius: 14
                        color: entry.current ? Qt.rgba(0x7C / 255, 0x48 / 255, 0xFF / 255, 0.18)
                                             : entry.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
                    }
                }
            }
        }
    }
}
