pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// The product images workbench: choices and originals on top, the generated results below.
Item {
    id: page
    objectName: "productImagesPage"
    required property ProductImagesPageState pageState
    readonly property bool wide: width >= 1180
    implicitHeight: column.implicitHeight

    // The scroller the page sits in (none when it stands alone) and the lowest line of the page
    // it shows; the action row keeps above that line.
    readonly property Flickable scroller: {
        for (let at = page.parent; at; at = at.parent) {
            if (at instanceof Flickable) return at
        }
        return null
    }
    readonly property real visibleBottom: scroller
        ? scroller.contentY + scroller.height - page.mapToItem(scroller.contentItem, 0, 0).y
        : height

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.space.wide

        Rectangle {
            id: hero
            Layout.fillWidth: true
            implicitHeight: panel.implicitHeight + 2 * AppTheme.cardPadding
            radius: AppTheme.cardRadius
            border.color: AppTheme.border
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.heroGradientStart }
                GradientStop { position: 1; color: AppTheme.heroGradientEnd }
            }
            ColumnLayout {
                id: panel
                x: AppTheme.cardPadding; y: AppTheme.cardPadding
                width: parent.width - 2 * AppTheme.cardPadding
                spacing: AppTheme.space.roomy
                Heading {
                    text: qsTr("算法生成商品视觉套图")
                    Layout.fillWidth: true
                    font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                }
                BodyText {
                    text: qsTr("上传 1–4 张同一商品原图。自研算法会自动识别商品品类，并以商品身份为约束生成主视觉、场景、卖点和详情页视觉素材；单图也可补全合理视角与使用场景。")
                    Layout.fillWidth: true
                }
                ReferenceStrip {
                    visible: page.pageState.originals.originalCount > 0
                    pageState: page.pageState
                    Layout.fillWidth: true
                }
                ChoicePanel { pageState: page.pageState; Layout.fillWidth: true }
                ScenePanel { pageState: page.pageState; Layout.fillWidth: true }
                BodyText {
                    objectName: "whiteBackgroundNote"
                    visible: page.pageState.choices.whiteBackgroundMode
                    text: qsTr("白底图模式已启用：仅保留比例和商品原图，不使用场景、图组、图片文字、商品资料或自动补全。")
                    Layout.fillWidth: true
                }
                MaterialLibrary {
                    objectName: "materialLibrary"
                    visible: !page.pageState.choices.whiteBackgroundMode
                    pageState: page.pageState
                    Layout.fillWidth: true
                    onEditText: (index, content) => {
                        textEditor.editIndex = index
                        textEditor.openWith(qsTr("编辑文字素材"), qsTr("输入要由自研算法融入画面的文字"), 80, content)
                    }
                    onPreview: (assetId) => page.pageState.downloads.openPreview(assetId)
                }
                ContextSelector {
                    objectName: "contextSelector"
                    visible: !page.pageState.choices.whiteBackgroundMode
                    library: page.pageState.library
                    Layout.fillWidth: true
                }
                // Built with the page, kept offstage: counts follow the package and template.
                OutputConfigPanel {
                    objectName: "outputConfiguration"
                    visible: false
                    pageState: page.pageState
                    Layout.fillWidth: true
                }
                DetailSwitch {
                    visible: !page.pageState.choices.whiteBackgroundMode
                    record: page.pageState.choices
                    Layout.fillWidth: true
                }
                // The first steps (choose, upload, generate) stay in view: while their place is
                // below the visible part of the page, the row rides along the scroller's bottom
                // edge over what it passes; scrolled down to it, it sits in its place.
                Item {
                    id: actionSlot
                    Layout.fillWidth: true
                    implicitHeight: actionBar.height
                    Item {
                        id: actionBar
                        objectName: "actionBar"
                        readonly property real naturalBottom: hero.y + panel.y + actionSlot.y + height
                        readonly property bool pinned: y < 0
                        width: parent.width
                        height: actions.implicitHeight
                        y: Math.min(0, page.visibleBottom - 2 * AppTheme.space.large - naturalBottom)
                        Rectangle {
                            visible: actionBar.pinned
                            anchors.fill: parent
                            anchors.margins: -AppTheme.space.large
                            radius: AppTheme.corner.section
                            color: AppTheme.popup
                            border.color: AppTheme.border
                        }
                        ActionArea {
                            id: actions
                            pageState: page.pageState
                            wide: page.wide
                            width: parent.width
                        }
                    }
                }
            }
        }

        Item {
            visible: page.pageState.loading
            Layout.fillWidth: true
            implicitHeight: 200
            StateCard { anchors.centerIn: parent; kind: StateCard.Loading }
        }

        ResultsPanel {
            visible: !page.pageState.loading
            pageState: page.pageState
            cardWidth: page.wide ? 260 : 220
            Layout.fillWidth: true
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteGeneratedDialog"
        property string assetId
        confirmText: qsTr("删除")
        cancelText: qsTr("取消")
        onConfirmed: page.pageState.originals.deleteGeneratedAsset(deleteDialog.assetId)
    }

    TextEntryDialog {
        id: textEditor
        objectName: "textMaterialEditor"
        property int editIndex: -1
        fieldLabel: qsTr("文字内容")
        note: qsTr("文字的字体、色彩、动势与层级由自研算法根据商品、平台和封面构图自由设计，不在本地限制样式。")
        requireText: true
        onAccepted: (text) => page.pageState.library.editTextMaterial(textEditor.editIndex, text)
    }

    AssetPreviewDialog {
        id: previewDialog
        objectName: "assetPreview"
        hasPrevious: page.pageState.downloads.previewHasPrevious
        hasNext: page.pageState.downloads.previewHasNext
        onPreviousRequested: page.pageState.downloads.stepPreview(-1)
        onNextRequested: page.pageState.downloads.stepPreview(1)
    }

    BatchDownloadPicker { id: batchPicker; objectName: "batchPicker"; downloads: page.pageState.downloads }

    Connections {
        target: page.pageState.downloads
        function onPreviewRequested(url, title) { previewDialog.openWith(url, title) }
        function onPickerRequested() { batchPicker.open() }
    }

    // Pictures dropped from the file manager are uploaded as originals.
    DropArea {
        id: drop
        objectName: "originalsDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (event) => {
            if (!event.hasUrls) return
            page.pageState.originals.uploadDroppedFiles(event.urls)
            event.acceptProposedAction()
        }
        Rectangle {
            anchors.fill: parent
            visible: drop.containsDrag
            radius: AppTheme.cardRadius
            color: AppTheme.tint(AppTheme.primary, 0.12)
            border.color: AppTheme.primary
            border.width: 2
            BodyText {
                anchors.centerIn: parent
                text: qsTr("松开即可上传商品原图（最多 4 张）")
                color: AppTheme.titleText
                font.pixelSize: AppTheme.textSize.subtitle
            }
        }
    }

    Connections {
        target: page.pageState.originals
        function onConfirmDeleteRequested(assetId, title, text) {
            deleteDialog.assetId = assetId
            deleteDialog.title = title
            deleteDialog.message = text
            deleteDialog.open()
        }
    }
}
