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
            Heading { text: "海报类型与商品图"; Layout.fillWidth: true }

            SectionLabel { text: "引用文案方案" }
            Caption {
                visible: panel.pageState.contentOptions.count === 0
                text: "当前商品还没有文案方案。可先到算法生成商品文案，也可直接生成海报；海报不依赖已有文案。"
                Layout.fillWidth: true
            }
            ComboBox {
                id: plans
                objectName: "posterContentChooser"
                visible: panel.pageState.contentOptions.count > 0
                Layout.fillWidth: true
                implicitHeight: 44
                model: panel.pageState.contentOptions
                textRole: "title"
                valueRole: "id"
                currentIndex: panel.pageState.selectedContentIndex
                displayText: currentIndex < 0 ? "选择文案方案" : currentText
                Accessible.name: "引用文案方案"
                Accessible.description: displayText
                onActivated: (index) => panel.pageState.chooseContent(valueAt(index))
                contentItem: Text {
                    leftPadding: AppTheme.space.cozy; rightPadding: 30
                    text: plans.displayText
                    color: AppTheme.surfaceText
                    font.pixelSize: AppTheme.textSize.body
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: AppTheme.panelRadius; color: AppTheme.glass(0.04); border.color: plans.activeFocus ? AppTheme.primary : AppTheme.border }
            }
            Button {
                id: copyButton
                objectName: "generatePosterCopy"
                readonly property bool busy: panel.pageState.generatingCopy
                text: busy ? "正在生成海报文案" : "算法生成海报文案 · 3 点"
                enabled: !busy
                Layout.fillWidth: true
                implicitHeight: 40
                Accessible.name: text
                onClicked: panel.pageState.generatePosterCopy()
                contentItem: Row {
                    spacing: AppTheme.space.snug
                    Spinner { running: copyButton.busy; size: AppTheme.control.iconSmall; color: AppTheme.secondary; anchors.verticalCenter: parent.verticalCenter }
                    Icon { visible: !copyButton.busy; name: "sparkle"; size: AppTheme.control.iconSmall; color: AppTheme.secondary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: copyButton.text; color: AppTheme.secondary; font.pixelSize: AppTheme.textSize.body; font.weight: AppTheme.weight.semibold; anchors.verticalCenter: parent.verticalCenter }
                }
                background: Rectangle { radius: AppTheme.corner.large; color: copyButton.hovered ? AppTheme.tint(AppTheme.secondary, 0.1) : "transparent"; border.color: AppTheme.tint(AppTheme.secondary, 0.45) }
            }
            Caption { text: "仅生成主标题、辅助句、核心卖点和行动引导，并自动填入右侧。"; Layout.fillWidth: true }

            SectionLabel { text: "海报生成类型" }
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
                    background: Rectangle {
                        radius: AppTheme.corner.large
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: AppTheme.posterGradient(tile.palette)[0] }
                            GradientStop { position: 1; color: AppTheme.posterGradient(tile.palette)[1] }
                        }
                        border.color: tile.selected || tile.activeFocus ? AppTheme.white : "transparent"
                        border.width: tile.selected ? 2 : 1
                    }
                    contentItem: RowLayout {
                        spacing: AppTheme.space.compact
                        Icon { name: tile.iconName; size: 26; color: AppTheme.white; Layout.leftMargin: AppTheme.space.medium }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space.hairline
                            Text { text: tile.name; color: AppTheme.white; font.pixelSize: AppTheme.textSize.large; font.weight: AppTheme.weight.bold; Layout.fillWidth: true; elide: Text.ElideRight }
                            Text { text: tile.description; color: AppTheme.white; opacity: 0.85; font.pixelSize: AppTheme.textSize.small; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        }
                        Icon { visible: tile.selected; name: "check"; size: 18; color: AppTheme.white; Layout.rightMargin: AppTheme.space.medium }
                    }
                }
            }
            Caption { text: "类型决定自研算法的设计任务，不是固定版式。最终构图、字体层级、光影和场景均由算法整图完成。"; Layout.fillWidth: true }

            SectionLabel { text: "商品参考图" }
            Caption {
                visible: panel.pageState.referenceTiles.count === 0
                text: "请上传商品原图，或先生成白底图/去背图。自研算法会基于商品本身重新设计海报场景。"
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
                        Accessible.name: "商品参考图"
                        Accessible.checked: selected
                        onClicked: panel.pageState.chooseAsset(assetId)
                        contentItem: ImageTile { source: ref.imageUrl; description: "商品参考图" }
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
