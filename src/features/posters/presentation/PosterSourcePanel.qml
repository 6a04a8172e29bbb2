pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Posters

// Copy plan, poster type and the product reference image.
Rectangle {
    id: panel
    required property PosterEditorPageState pageState
    radius: AppTheme.cardRadius
    color: AppTheme.surface
    border.color: AppTheme.border

    ScrollView {
        anchors.fill: parent
        anchors.margins: AppTheme.space.roomy
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            width: parent.width
            spacing: AppTheme.space.medium
            Heading { text: qsTr("海报类型与商品图"); Layout.fillWidth: true }

            SectionLabel { text: qsTr("引用文案方案") }
            Caption {
                visible: panel.pageState.contentOptions.count === 0
                text: qsTr("当前商品还没有文案方案。可先到算法生成商品文案，也可直接生成海报；海报不依赖已有文案。")
                Layout.fillWidth: true
            }
            Select {
                objectName: "posterContentChooser"
                visible: panel.pageState.contentOptions.count > 0
                Layout.fillWidth: true
                hint: qsTr("选择文案方案")
                model: panel.pageState.contentOptions
                textRole: "title"
                valueRole: "id"
                currentIndex: panel.pageState.selectedContentIndex
                Accessible.name: qsTr("引用文案方案")
                onActivated: (index) => panel.pageState.chooseContent(valueAt(index))
            }
            CostButton {
                objectName: "generatePosterCopy"
                label: qsTr("算法生成海报文案")
                cost: 3
                busy: panel.pageState.generatingCopy
                busyText: qsTr("正在生成海报文案")
                Layout.fillWidth: true
                implicitHeight: AppTheme.control.regular
                onClicked: panel.pageState.generatePosterCopy()
            }
            Caption { text: qsTr("仅生成主标题、辅助句、核心卖点和行动引导，并自动填入右侧。"); Layout.fillWidth: true }

            SectionLabel { text: qsTr("海报生成类型") }
            Repeater {
                model: panel.pageState.templateTiles
                delegate: AbstractButton {
                    id: tile
                    required property string templateId
                    required property string name
                    required property string description
                    required property string iconName
                    required property string palette
                    required property bool selected
                    objectName: "posterType:" + templateId
                    Layout.fillWidth: true
                    implicitHeight: 76
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: name
                    Accessible.description: description
                    Accessible.checked: selected
                    onClicked: panel.pageState.chooseTemplate(templateId)
                    // The type's colours run from the top left corner to the bottom right one; a
                    // Rectangle's gradient only runs straight across or down, so it is painted.
                    background: Item {
                        Canvas {
                            anchors.fill: parent
                            property color from: AppTheme.posterGradient(tile.palette)[0]
                            property color to: AppTheme.posterGradient(tile.palette)[1]
                            onFromChanged: requestPaint()
                            onToChanged: requestPaint()
                            onWidthChanged: requestPaint()
                            onHeightChanged: requestPaint()
                            onPaint: {
                                const context = getContext("2d")
                                context.reset()
                                const fill = context.createLinearGradient(0, 0, width, height)
                                fill.addColorStop(0, from)
                                fill.addColorStop(1, to)
                                context.fillStyle = fill
                                context.roundedRect(0, 0, width, height, AppTheme.corner.large, AppTheme.corner.large)
                                context.fill()
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: AppTheme.corner.large
                            color: "transparent"
                            border.color: tile.selected || tile.activeFocus ? AppTheme.white : "transparent"
                            border.width: tile.selected ? 2 : 1
                        }
                    }
                    contentItem: RowLayout {
                        spacing: AppTheme.space.compact
                        Icon { name: tile.iconName; size: 26; color: AppTheme.white; Layout.leftMargin: AppTheme.space.medium }
                        ColumnLayout {
                            Layout.fillWidth: true
                            // The check keeps the margin when it shows; the texts keep it otherwise.
                            Layout.rightMargin: tile.selected ? 0 : AppTheme.space.medium
                            spacing: AppTheme.space.hairline
                            Text { text: tile.name; color: AppTheme.white; font.pixelSize: AppTheme.textSize.large; font.weight: AppTheme.weight.bold; Layout.fillWidth: true; elide: Text.ElideRight }
                            Text { text: tile.description; color: AppTheme.white; opacity: 0.85; font.pixelSize: AppTheme.textSize.small; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        }
                        Icon { visible: tile.selected; name: "check"; size: 18; color: AppTheme.white; Layout.rightMargin: AppTheme.space.medium }
                    }
                }
            }
            Caption { text: qsTr("类型决定自研算法的设计任务，不是固定版式。最终构图、字体层级、光影和场景均由算法整图完成。"); Layout.fillWidth: true }

            SectionLabel { text: qsTr("商品参考图") }
            Caption {
                visible: panel.pageState.referenceTiles.count === 0
                text: qsTr("请上传商品原图，或先生成白底图/去背图。自研算法会基于商品本身重新设计海报场景。")
                Layout.fillWidth: true
            }
            Flow {
                id: referenceGrid
                readonly property real tileSize: Math.floor((width - spacing) / 2)
                visible: panel.pageState.referenceTiles.count > 0
                Layout.fillWidth: true
                spacing: AppTheme.space.small
                Repeater {
                    model: panel.pageState.referenceTiles
                    delegate: AbstractButton {
                        id: ref
                        required property string assetId
                        required property string imageUrl
                        required property bool selected
                        objectName: "posterReference:" + assetId
                        width: referenceGrid.tileSize
                        height: referenceGrid.tileSize
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: qsTr("商品参考图")
                        Accessible.checked: selected
                        onClicked: panel.pageState.chooseAsset(assetId)
                        contentItem: ImageTile { source: ref.imageUrl; description: qsTr("商品参考图") }
                        background: Rectangle { radius: AppTheme.corner.tile; color: "transparent"; border.color: ref.selected ? AppTheme.primary : ref.activeFocus ? AppTheme.primarySoft : "transparent"; border.width: 2 }
                        Rectangle {
                            visible: ref.selected
                            anchors.top: parent.top; anchors.right: parent.right; anchors.margins: AppTheme.space.snug
                            width: 22; height: 22; radius: height / 2
                            color: AppTheme.primary
                            Icon { anchors.centerIn: parent; name: "check"; size: AppTheme.control.iconSmall; color: AppTheme.white }
                        }
                    }
                }
            }
        }
    }
}
