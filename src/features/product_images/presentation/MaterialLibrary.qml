pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// Brand logos, text materials and image materials; only ticked ones go with a generation.
ColumnLayout {
    id: library
    required property ProductImagesPageState pageState
    readonly property LibraryState state: pageState.library
    readonly property OriginalsState originals: pageState.originals
    signal editText(int index, string content)
    signal preview(string assetId)
    spacing: AppTheme.space.cozy

    SectionLabel {
        text: qsTr("创作素材库")
        caption: qsTr("文字、Logo 和图片均为独立素材。仅勾选的素材会随本次任务交给自研算法引擎，由算法在画面中原生设计和融合，不做本地叠字或贴图。")
    }

    // ---- brand logos ----
    RowLayout {
        Layout.fillWidth: true
        BodyText { text: qsTr("商品 Logo（可选，用于封面与详情单图）"); color: AppTheme.titleText; font.weight: AppTheme.weight.semibold; wrapMode: Text.NoWrap; elide: Text.ElideRight; Layout.fillWidth: true; Layout.alignment: Qt.AlignVCenter }
        ActionButton {
            objectName: "uploadLogo"
            small: true
            iconName: "upload"
            busy: library.originals.uploadingBrandLogo
            text: busy ? qsTr("上传中") : qsTr("上传 Logo")
            enabled: !busy
            onClicked: library.originals.uploadBrandLogo()
        }
    }
    Caption {
        text: qsTr("上传品牌 Logo 后可选中一张。自研算法会在封面或详情单图的干净信息区原生融入，不拉伸、不改写，也不会替换为其他品牌标识。")
        Layout.fillWidth: true
    }
    Caption {
        visible: library.state.brandLogoTiles.count === 0
        text: qsTr("暂未上传 Logo。没有品牌 Logo 时仍可直接生成商品视觉。")
        Layout.fillWidth: true
    }
    Flow {
        visible: library.state.brandLogoTiles.count > 0
        Layout.fillWidth: true
        spacing: AppTheme.space.medium
        Repeater {
            model: library.state.brandLogoTiles
            delegate: Rectangle {
                id: logo
                required property string assetId
                required property string title
                required property string imageUrl
                required property bool chosen
                objectName: "logoTile:" + assetId
                width: 132
                implicitHeight: logoColumn.implicitHeight + 2 * AppTheme.space.small
                radius: AppTheme.panelRadius
                color: AppTheme.glass(0.04)
                border.color: chosen ? AppTheme.primary : AppTheme.border
                border.width: chosen ? 2 : 1
                Accessible.role: Accessible.RadioButton
                Accessible.name: title
                Accessible.checked: chosen
                TapHandler { onTapped: library.state.toggleBrandLogo(logo.assetId) }
                ColumnLayout {
                    id: logoColumn
                    x: AppTheme.space.small; y: AppTheme.space.small
                    width: parent.width - 2 * AppTheme.space.small
                    spacing: AppTheme.space.tiny
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: width / 1.6
                        radius: AppTheme.corner.small
                        color: AppTheme.thumbnail
                        Image {
                            anchors.fill: parent
                            anchors.margins: AppTheme.space.snug
                            visible: logo.imageUrl.length > 0
                            source: logo.imageUrl
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        BodyText { visible: logo.imageUrl.length === 0; anchors.centerIn: parent; text: "Logo" }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space.hairline
                        Caption { text: logo.title; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
                        RadioButton {
                            id: radio
                            objectName: "logoRadio:" + logo.assetId
                            checked: logo.chosen
                            Accessible.name: qsTr("选用 %1").arg(logo.title)
                            onClicked: library.state.chooseBrandLogo(logo.assetId)
                            indicator: Rectangle {
                                implicitWidth: 18; implicitHeight: 18
                                x: radio.leftPadding; y: (radio.height - height) / 2
                                radius: height / 2
                                color: "transparent"
                                border.color: radio.checked || radio.activeFocus ? AppTheme.primary : AppTheme.mutedText
                                border.width: 1.5
                                Rectangle { anchors.centerIn: parent; width: 8; height: 8; radius: height / 2; color: AppTheme.primary; visible: radio.checked }
                            }
                            contentItem: Item {}
                        }
                    }
                }
            }
        }
    }

    // ---- text materials ----
    RowLayout {
        Layout.fillWidth: true
        BodyText { text: qsTr("文字素材"); color: AppTheme.titleText; font.weight: AppTheme.weight.semibold; wrapMode: Text.NoWrap; elide: Text.ElideRight; Layout.fillWidth: true; Layout.alignment: Qt.AlignVCenter }
        CostButton {
            objectName: "suggestTexts"
            label: qsTr("算法生成文字素材")
            cost: 3
            busy: library.state.suggestingTexts
            onClicked: library.state.suggestImageTexts()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space.compact
        AppTextArea {
            id: textInput
            objectName: "textMaterialInput"
            Layout.fillWidth: true
            label: qsTr("添加文字素材")
            placeholderText: qsTr("添加一条文字素材，例如：早餐五分钟，香酥层层可见")
            maximumLength: 80
            text: library.state.textInput
            onTextChanged: if (text !== library.state.textInput) library.state.textInput = text
            Keys.onReturnPressed: (event) => { library.state.addImageText(); event.accepted = true }
            Keys.onEnterPressed: (event) => { library.state.addImageText(); event.accepted = true }
        }
        IconButton {
            objectName: "addTextMaterial"
            implicitWidth: AppTheme.control.field; implicitHeight: AppTheme.control.field
            filled: true
            iconName: "plus"
            iconSize: AppTheme.control.iconLarge
            tip: qsTr("添加文字素材")
            onClicked: library.state.addImageText()
        }
    }
    Caption {
        visible: library.state.textMaterialTiles.count === 0
        text: qsTr("素材库暂无文字。可手动添加或使用算法生成若干条。")
        Layout.fillWidth: true
    }
    Flow {
        visible: library.state.textMaterialTiles.count > 0
        Layout.fillWidth: true
        spacing: AppTheme.space.compact
        Repeater {
            model: library.state.textMaterialTiles
            delegate: Rectangle {
                id: textTile
                required property string materialId
                required property string content
                required property bool ticked
                required property int index
                objectName: "textTile:" + index
                width: 280
                implicitHeight: Math.max(52, textRow.implicitHeight + 2 * AppTheme.space.small)
                radius: AppTheme.panelRadius
                color: ticked ? AppTheme.tint(AppTheme.primary, 0.16) : AppTheme.glass(0.04)
                border.color: ticked ? AppTheme.primary : AppTheme.border
                RowLayout {
                    id: textRow
                    x: AppTheme.space.snug; y: AppTheme.space.small
                    width: parent.width - 2 * AppTheme.space.snug
                    spacing: AppTheme.space.hairline
                    TickBox {
                        objectName: "textTick:" + textTile.index
                        checked: textTile.ticked
                        Accessible.name: textTile.content
                        onToggled: {
                            library.state.toggleTextMaterial(textTile.materialId, checked)
                            // The box shows the row, also when the tick was not taken.
                            checked = Qt.binding(() => textTile.ticked)
                        }
                    }
                    BodyText { text: textTile.content; maximumLineCount: 2; elide: Text.ElideRight; Layout.fillWidth: true }
                    IconButton { iconName: "note"; tip: qsTr("编辑文字素材"); onClicked: library.editText(textTile.index, textTile.content) }
                    IconButton { iconName: "trash"; tip: qsTr("删除文字素材"); danger: true; onClicked: library.state.removeTextMaterial(textTile.index) }
                }
            }
        }
    }

    // ---- image materials ----
    RowLayout {
        Layout.fillWidth: true
        BodyText { text: qsTr("图片素材"); color: AppTheme.titleText; font.weight: AppTheme.weight.semibold; wrapMode: Text.NoWrap; elide: Text.ElideRight; Layout.fillWidth: true; Layout.alignment: Qt.AlignVCenter }
        ActionButton {
            objectName: "uploadImageMaterial"
            small: true
            iconName: "upload"
            busy: library.originals.uploadingCreativeMaterial
            text: busy ? qsTr("上传中") : qsTr("上传图片素材")
            enabled: !busy
            onClicked: library.originals.uploadCreativeMaterial()
        }
    }
    Caption {
        text: qsTr("可选择上传的图片素材或当前商品已生成的图片。每次最多勾选 3 张，自研算法会重新生成并自然融合它们的视觉元素。")
        Layout.fillWidth: true
    }
    Caption {
        visible: library.state.imageMaterialTiles.count === 0
        text: qsTr("暂无图片素材。上传图片后可勾选融入本次出图。")
        Layout.fillWidth: true
    }
    Flow {
        visible: library.state.imageMaterialTiles.count > 0
        Layout.fillWidth: true
        spacing: AppTheme.space.medium
        Repeater {
            model: library.state.imageMaterialTiles
            delegate: Rectangle {
                id: imageTile
                required property string assetId
                required property string title
                required property string imageUrl
                required property bool ticked
                objectName: "imageTile:" + assetId
                width: 132
                implicitHeight: imageColumn.implicitHeight + 2 * AppTheme.space.small
                radius: AppTheme.panelRadius
                color: AppTheme.glass(0.04)
                border.color: ticked ? AppTheme.primary : AppTheme.border
                border.width: ticked ? 2 : 1
                ColumnLayout {
                    id: imageColumn
                    x: AppTheme.space.small; y: AppTheme.space.small
                    width: parent.width - 2 * AppTheme.space.small
                    spacing: AppTheme.space.tiny
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: width
                        ImageTile {
                            anchors.fill: parent
                            radius: AppTheme.corner.small
                            visible: imageTile.imageUrl.length > 0
                            source: imageTile.imageUrl
                            description: imageTile.title
                            opens: true
                            onActivated: library.preview(imageTile.assetId)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: AppTheme.corner.small
                            visible: imageTile.imageUrl.length === 0
                            color: AppTheme.thumbnail
                            Caption { anchors.centerIn: parent; text: qsTr("暂无图片") }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: AppTheme.space.hairline
                        Caption { text: imageTile.title; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
                        TickBox {
                            objectName: "imageTick:" + imageTile.assetId
                            checked: imageTile.ticked
                            Accessible.name: qsTr("选用 %1").arg(imageTile.title)
                            onToggled: {
                                library.state.toggleVisualMaterial(imageTile.assetId, checked)
                                // A refused fourth tick leaves the row unticked, and so the box.
                                checked = Qt.binding(() => imageTile.ticked)
                            }
                        }
                    }
                }
            }
        }
    }
}
