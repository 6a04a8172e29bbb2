pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Auth

// The full-window sign-in screen: loading, service error, or the phone and code form.
Rectangle {
    id: page
    objectName: "launchPage"
    color: AppTheme.launchBackground
    required property LaunchPageState pageState
    readonly property bool wide: width - 80 >= 880

    // Background: diagonal gradient and two glow discs, painted once per size at a quarter of the
    // resolution (they are smooth), under a faint 64 px grid.
    Image {
        anchors.fill: parent
        sourceSize.width: Math.max(1, Math.ceil(width / 4))
        sourceSize.height: Math.max(1, Math.ceil(height / 4))
        cache: false
        asynchronous: true
        smooth: true
        function part(colour: color): string { return encodeURIComponent(String(colour)) + "/" }
        source: "image://backdrop/" + part(AppTheme.background) + part(AppTheme.surface) + part(AppTheme.launchGradientEnd)
                + part(AppTheme.tint(AppTheme.secondary, 0.10)) + part(AppTheme.tint(AppTheme.primary, 0.13)) + "0.25"
    }
    // The grid: one cell, tiled from the top left corner.
    Image {
        anchors.fill: parent
        source: "image://gridtile/" + encodeURIComponent(String(AppTheme.glass(0.025))) + "/64"
        fillMode: Image.Tile
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignTop
        smooth: false
    }

    Flickable {
        id: scroller
        objectName: "launchScroller"
        anchors.fill: parent
        contentHeight: content.height + 56
        boundsBehavior: Flickable.StopAtBounds

        GridLayout {
            id: content
            y: Math.max(28, (scroller.height - height) / 2)
            x: (scroller.width - width) / 2
            width: Math.min(1120, scroller.width - (page.wide ? 80 : 44))
            columns: page.wide ? 2 : 1
            columnSpacing: AppTheme.space.section
            rowSpacing: AppTheme.space.roomy

            BrandPanel {
                compact: !page.wide
                Layout.fillWidth: true
                Layout.fillHeight: page.wide
                Layout.preferredWidth: page.wide ? 11 : 1
            }
            Rectangle {
                id: formPanel
                objectName: "formPanel"
                Layout.fillWidth: true
                Layout.fillHeight: page.wide
                Layout.preferredWidth: page.wide ? 9 : 1
                Layout.minimumHeight: formLoader.implicitHeight + 80
                implicitHeight: formLoader.implicitHeight + 80
                radius: AppTheme.corner.hero + 2
                color: AppTheme.tint(AppTheme.topBar, 0.9)
                border.color: AppTheme.glass(0.10)
                // A soft shadow from two wider, fainter plates behind the panel.
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.margins: -6
                    anchors.topMargin: AppTheme.space.snug
                    anchors.bottomMargin: -18
                    radius: parent.radius + 6
                    color: AppTheme.tint(AppTheme.shadow, 0.12)
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -8
                        radius: parent.radius + 8
                        color: AppTheme.tint(AppTheme.shadow, 0.06)
                    }
                }

                Loader {
                    id: formLoader
                    objectName: "panelLoader"
                    anchors.fill: parent
                    anchors.margins: AppTheme.space.spacious
                    // Each panel is a view of its own, built anew whenever the panel changes.
                    readonly property string panelUrl: page.pageState.panelUrl
                    function showPanel() { setSource(panelUrl, { "pageState": page.pageState }) }
                    onPanelUrlChanged: showPanel()
                    Component.onCompleted: showPanel()
                }
            }
        }
    }

    // The page imports no Qt Quick Controls, whose types take start-up about ten milliseconds to
    // register: its scroll bar, the one control it has, is built once the page has been drawn.
    Loader {
        id: scrollBarLoader
        objectName: "scrollBarLoader"
        asynchronous: true
        property bool requested: false
        Connections {
            target: page.Window.window
            enabled: !scrollBarLoader.requested
            function onFrameSwapped() {
                scrollBarLoader.requested = true
                scrollBarLoader.setSource(Qt.resolvedUrl("LaunchScrollBar.qml"), { "target": scroller })
            }
        }
    }

    component BrandPanel: Rectangle {
        id: brand
        property bool compact: false
        radius: AppTheme.corner.hero + 2
        color: AppTheme.glass(0.035)
        border.color: AppTheme.glass(0.09)
        implicitHeight: brandColumn.implicitHeight + (compact ? 48 : 84)

        ColumnLayout {
            id: brandColumn
            anchors.fill: parent
            anchors.margins: brand.compact ? AppTheme.space.section : 42
            spacing: 0

            RowLayout {
                spacing: AppTheme.space.cozy
                Rectangle {
                    implicitWidth: 54; implicitHeight: 54
                    radius: AppTheme.corner.large
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: AppTheme.primary }
                        GradientStop { position: 1.0; color: AppTheme.secondary }
                    }
                    Image {
                        anchors.fill: parent
                        anchors.margins: AppTheme.space.hairline
                        source: "qrc:/Kestrova/Shared/assets/icons/kestrova-logo.png"
                        asynchronous: true
                        sourceSize.width: 104
                        sourceSize.height: 104
                        smooth: true
                        mipmap: true
                    }
                }
                ColumnLayout {
                    spacing: AppTheme.space.hairline
                    Heading { text: "Kestrova Studio"; color: AppTheme.white; font.pixelSize: AppTheme.textSize.heading; font.weight: AppTheme.weight.heavy }
                    BodyText { text: qsTr("Zorlet 商品内容工作台"); color: AppTheme.bodyText; font.pixelSize: AppTheme.textSize.body }
                }
            }

            Item { visible: !brand.compact; Layout.preferredHeight: 48 }
            Heading {
                visible: !brand.compact
                text: qsTr("让商品表达\n更清晰，更高效")
                color: AppTheme.white
                font.pixelSize: AppTheme.textSize.banner
                font.weight: AppTheme.weight.heavy
                lineHeight: 1.15
            }
            Item { visible: !brand.compact; Layout.preferredHeight: AppTheme.space.roomy }
            BodyText {
                visible: !brand.compact
                text: qsTr("面向商品视觉与内容创作的一体化桌面工作台，\n以自研算法连接创意、排版与高清导出。")
                color: AppTheme.bodyText
                font.pixelSize: AppTheme.textSize.large
                lineHeight: 1.5
            }
            Item { visible: !brand.compact; Layout.preferredHeight: 26 }
            Flow {
                visible: !brand.compact
                Layout.fillWidth: true
                spacing: AppTheme.space.compact
                FeatureChip { iconName: "devices"; label: qsTr("跨设备恢复") }
                FeatureChip { iconName: "wallet"; label: qsTr("额度随账户保存") }
                FeatureChip { iconName: "shield"; label: qsTr("安全验证") }
            }
            Item { visible: !brand.compact; Layout.fillHeight: true; Layout.minimumHeight: 40 }
            RowLayout {
                visible: !brand.compact
                spacing: AppTheme.space.small
                Icon { name: "sparkle"; size: AppTheme.control.icon; color: AppTheme.secondary }
                BodyText {
                    text: "ZORLET CREATIVE SYSTEM"
                    color: AppTheme.mutedText
                    font.pixelSize: AppTheme.textSize.tiny
                    font.weight: AppTheme.weight.bold
                    font.letterSpacing: 1.8
                }
            }
        }
    }

    component FeatureChip: Rectangle {
        id: chip
        property string iconName
        property string label
        implicitWidth: chipRow.implicitWidth + 2 * AppTheme.space.cozy
        implicitHeight: AppTheme.control.small
        radius: height / 2
        color: AppTheme.tint(AppTheme.secondary, 0.08)
        border.color: AppTheme.tint(AppTheme.secondary, 0.22)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: AppTheme.space.small
            Icon { name: chip.iconName; size: AppTheme.control.icon; color: AppTheme.secondary; anchors.verticalCenter: parent.verticalCenter }
            BodyText { text: chip.label; color: AppTheme.cyanText; font.pixelSize: AppTheme.textSize.body; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
