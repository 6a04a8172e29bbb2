import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova

// The product centre: the product list and the form that creates a product.
Item {
    id: page
    objectName: "projectsPage"
    property var pageState
    readonly property bool wide: width >= 1120
    implicitHeight: column.implicitHeight

    Connections {
        target: page.pageState
        function onMessageShown(text) { toast.show(text) }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 20

        // Hero block
        GridLayout {
            Layout.fillWidth: true
            columns: page.wide ? 2 : 1
            columnSpacing: 20
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Text { text: "商品中心"; color: "#FFFFFF"; font.pixelSize: 28; font.weight: 800 }
                Text {
                    text: "每个商品拥有独立的原图、算法生成商品图、文案、海报和素材，按商品完成内容生产闭环。"
                    color: AppTheme.bodyText; font.pixelSize: 14; wrapMode: Text.Wrap; Layout.fillWidth: true
                }
            }
            Rectangle {
                Layout.preferredWidth: 220; implicitHeight: 96
                radius: AppTheme.cardRadius; color: AppTheme.surface; border.color: AppTheme.border
                Column {
                    anchors.centerIn: parent; spacing: 4
                    Text { text: "商品数"; color: AppTheme.bodyText; font.pixelSize: 13 }
                    Text { objectName: "productCount"; text: page.pageState ? page.pageState.productCount : 0; color: "#FFFFFF"; font.pixelSize: 30; font.weight: 800 }
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: page.wide ? 2 : 1
            columnSpacing: 20
            rowSpacing: 20

            // Product list card
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredWidth: page.wide ? 6 : 1
                Layout.alignment: Qt.AlignTop
                implicitHeight: listColumn.implicitHeight + 48
                radius: AppTheme.cardRadius; color: AppTheme.surface; border.color: AppTheme.border
                ColumnLayout {
                    id: listColumn
                    x: 24; y: 24; width: parent.width - 48
                    spacing: 12
                    Text { text: "我的商品"; color: "#FFFFFF"; font.pixelSize: 18; font.weight: 700 }
                    BusyIndicator { visible: page.pageState && page.pageState.loading; running: visible; palette.dark: "#22D3EE" }
                    ColumnLayout {
                        visible: page.pageState && !page.pageState.loading && page.pageState.listError.length > 0
                        spacing: 10
                        Text { objectName: "productListError"; text: page.pageState ? page.pageState.listError : ""; color: "#FF7B86"; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        HeroOutlinedButton { text: "重新加载"; Layout.preferredWidth: 140; onClicked: page.pageState.reload() }
                    }
                    Text {
                        visible: page.pageState && !page.pageState.loading && page.pageState.listError.length === 0 && page.pageState.productCount === 0
                        text: "还没有商品，先在右侧创建一个商品。"; color: AppTheme.bodyText; font.pixelSize: 14
                    }
                    Repeater {
                        model: page.pageState ? page.pageState.productList : null
                        delegate: RowLayout {
                            id: productRow
                            required property string id
                            required property string name
                            required property string category
                            readonly property var modelData: ({ "id": id, "name": name, "category": category })
                            Layout.fillWidth: true
                            spacing: 12
                            Rectangle { implicitWidth: 44; implicitHeight: 44; radius: 12; color: "#2A2F6B" }
                            ColumnLayout {
                                Layout.fillWidth: true; spacing: 2
                                Text { text: modelData.name; color: "#FFFFFF"; font.pixelSize: 15; font.weight: 600; elide: Text.ElideRight; Layout.fillWidth: true }
                                Text { text: modelData.category; color: AppTheme.bodyText; font.pixelSize: 12 }
                            }
                            ProductAction { label: "商品图"; iconName: "mosaic"; onClicked: AppContext.router.go("/product-images?productId=" + modelData.id) }
                            ProductAction { label: "文案"; iconName: "note"; onClicked: AppContext.router.go("/product-copy?productId=" + modelData.id) }
                            ProductAction { label: "海报"; iconName: "palette"; onClicked: AppContext.router.go("/poster-editor?productId=" + modelData.id) }
                        }
                    }
                }
            }

            // Create card
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredWidth: page.wide ? 5 : 1
                Layout.alignment: Qt.AlignTop
                implicitHeight: form.implicitHeight + 48
                radius: AppTheme.cardRadius; color: AppTheme.surface; border.color: AppTheme.border
                ColumnLayout {
                    id: form
                    x: 24; y: 24; width: parent.width - 48
                    spacing: 12
                    readonly property var s: page.pageState
                    Text { text: "新建商品"; color: "#FFFFFF"; font.pixelSize: 18; font.weight: 700 }
                    AppTextField {
                        objectName: "productNameField"
                        Layout.fillWidth: true; label: "商品名称"
                        text: form.s ? form.s.name : ""; onTextEdited: form.s.name = text
                    }
                    ChoiceBox {
                        objectName: "primaryCategory"
                        label: "一级类目"; hint: "请选择一级类目"
                        choices: form.s ? form.s.primaryCategories : []
                        current: form.s ? form.s.primaryCategory : ""
                        onChosen: (value) => form.s.primaryCategory = value
                    }
                    Text { text: "类目会影响自研算法对商品结构、场景和道具的判断。"; color: "#8D9ABB"; font.pixelSize: 12 }
                    ChoiceBox {
                        objectName: "secondaryCategory"
                        label: "商品细分类目"; hint: "请先选择一级类目"
                        enabled: form.s && form.s.primaryCategory.length > 0
                        choices: form.s ? form.s.secondaryCategories : []
                        current: form.s ? form.s.secondaryCategory : ""
                        onChosen: (value) => form.s.secondaryCategory = value
                    }

                    // Optional facts
                    Button {
                        id: moreToggle
                        property bool open: false
                        Layout.fillWidth: true
                        text: "补充商品信息（可选）"
                        Accessible.name: text
                        onClicked: open = !open
                        contentItem: Column {
                            spacing: 2
                            Text { text: moreToggle.text + (moreToggle.open ? "  ▴" : "  ▾"); color: "#FFFFFF"; font.pixelSize: 14; font.weight: 600 }
                            Text { text: "用于自研算法理解商品，不会自动生成参数、认证或价格。"; color: "#8D9ABB"; font.pixelSize: 12 }
                        }
                        background: Rectangle { radius: 14; color: Qt.rgba(1, 1, 1, 0.03); border.color: AppTheme.border }
                    }
                    ColumnLayout {
                        visible: moreToggle.open
                        Layout.fillWidth: true
                        spacing: 10
                        AppTextField { Layout.fillWidth: true; label: "品牌名称"; text: form.s ? form.s.brand : ""; onTextEdited: form.s.brand = text }
                        AppTextField { Layout.fillWidth: true; label: "材质或核心成分"; text: form.s ? form.s.materialOrIngredient : ""; onTextEdited: form.s.materialOrIngredient = text }
                        AppTextField { Layout.fillWidth: true; label: "目标人群"; text: form.s ? form.s.targetAudience : ""; onTextEdited: form.s.targetAudience = text }
                        AppTextField { Layout.fillWidth: true; label: "典型使用场景"; text: form.s ? form.s.usageScenario : ""; onTextEdited: form.s.usageScenario = text }
                        AppTextField {
                            Layout.fillWidth: true; label: "商品故事或补充说明"
                            placeholderText: "例如：原料来源、设计理念、希望呈现的商品气质"
                            text: form.s ? form.s.productStory : ""; onTextEdited: form.s.productStory = text
                        }
                        Text { text: "品牌视觉与背书资料（可选）"; color: "#FFFFFF"; font.pixelSize: 14; font.weight: 600 }
                        Text {
                            text: "逐条添加后，可在商品图工作台按本次出图需要选择提供给自研算法引擎。证书、检测、奖项与授权仅填写已确认信息。"
                            color: "#8D9ABB"; font.pixelSize: 12; wrapMode: Text.Wrap; Layout.fillWidth: true
                        }
                        Repeater {
                            model: form.s ? form.s.extraFields : []
                            delegate: ColumnLayout {
                                id: fieldBlock
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 6
                                Text { text: modelData.label; color: "#D3DBF3"; font.pixelSize: 13 }
                                Flow {
                                    Layout.fillWidth: true; spacing: 6
                                    visible: modelData.suggestions.length > 0
                                    Repeater {
                                        model: modelData.suggestions
                                        delegate: Chip { required property string modelData; label: modelData; removable: false; onTapped: form.s.chooseExtraSuggestion(fieldBlock.modelData.key, modelData) }
                                    }
                                }
                                EntryInput {
                                    fieldKey: modelData.key
                                    label: "添加一条" + modelData.label
                                    hint: modelData.hint
                                    maxLength: 120
                                    value: modelData.input
                                    tooltip: "添加" + modelData.label
                                    onEdited: (text) => form.s.setExtraInput(modelData.key, text)
                                    onAdd: form.s.addExtraInfo(modelData.key)
                                }
                                Flow {
                                    Layout.fillWidth: true; spacing: 6
                                    Repeater {
                                        model: modelData.entries
                                        delegate: Chip {
                                            required property string modelData
                                            required property int index
                                            label: modelData
                                            onTapped: editDialog.openFor("编辑资料条目", "请输入已确认的资料", 120, modelData,
                                                                         (text) => form.s.editExtraInfo(fieldBlock.modelData.key, index, text))
                                            onRemoved: form.s.removeExtraInfo(fieldBlock.modelData.key, index)
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Selling points
                    RowLayout {
                        Layout.fillWidth: true
                        Text { text: "商品卖点"; color: "#FFFFFF"; font.pixelSize: 14; font.weight: 600; Layout.fillWidth: true }
                        Button {
                            id: suggestButton
                            objectName: "suggestSellingPoints"
                            text: form.s && form.s.suggesting ? "生成中" : "算法生成 4 条 · 3 点"
                            enabled: form.s && !form.s.suggesting
                            Accessible.name: text
                            onClicked: form.s.suggestSellingPoints()
                            contentItem: Row {
                                spacing: 6
                                BusyIndicator { visible: form.s && form.s.suggesting; running: visible; width: 16; height: 16; palette.dark: "#22D3EE" }
                                Icon { visible: !(form.s && form.s.suggesting); name: "sparkle"; size: 16; color: "#22D3EE" }
                                Text { text: suggestButton.text; color: "#22D3EE"; font.pixelSize: 13; font.weight: 600 }
                            }
                            background: Rectangle { radius: 16; color: "transparent"; border.color: Qt.rgba(0.13, 0.83, 0.93, 0.48) }
                        }
                    }
                    Text { text: "逐条添加与确认。点击卖点可修改，右侧按钮可删除。"; color: "#8D9ABB"; font.pixelSize: 12 }
                    EntryInput {
                        objectName: "sellingPointInput"
                        label: "添加一条卖点"; hint: "例如：低温冷榨保留原料清香"; maxLength: 80
                        value: form.s ? form.s.sellingPointInput : ""
                        tooltip: "添加卖点"
                        onEdited: (text) => form.s.sellingPointInput = text
                        onAdd: form.s.addSellingPoint()
                    }
                    Text {
                        visible: form.s && form.s.sellingPoints.length === 0
                        text: "尚未添加卖点，可手动添加或使用算法生成建议。"; color: AppTheme.bodyText; font.pixelSize: 13
                    }
                    Flow {
                        Layout.fillWidth: true; spacing: 6
                        Repeater {
                            model: form.s ? form.s.sellingPoints : []
                            delegate: Chip {
                                required property string modelData
                                required property int index
                                label: modelData
                                onTapped: editDialog.openFor("编辑卖点", "输入真实、具体的商品卖点", 80, modelData,
                                                             (text) => form.s.editSellingPoint(index, text))
                                onRemoved: form.s.removeSellingPoint(index)
                            }
                        }
                    }

                    Rectangle {
                        visible: form.s && form.s.errorMessage.length > 0
                        Layout.fillWidth: true
                        implicitHeight: errorText.implicitHeight + 20
                        radius: 12; color: Qt.rgba(1, 0.48, 0.53, 0.10); border.color: Qt.rgba(1, 0.48, 0.53, 0.3)
                        Text { id: errorText; objectName: "projectsError"; x: 12; y: 10; width: parent.width - 24; text: form.s ? form.s.errorMessage : ""; color: "#FF7B86"; wrapMode: Text.Wrap }
                    }
                    HeroFilledButton {
                        objectName: "createProductButton"
                        Layout.fillWidth: true
                        text: form.s && form.s.creating ? "创建中..." : "创建商品"
                        enabled: form.s && !form.s.creating
                        onClicked: form.s.create()
                    }
                }
            }
        }
    }

    component ProductAction: Button {
        id: action
        property string label
        property string iconName
        text: label
        flat: true
        Accessible.name: label
        contentItem: Row {
            spacing: 4
            Icon { name: action.iconName; size: 14; color: "#B9A2FF"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: action.label; color: "#B9A2FF"; font.pixelSize: 13 }
        }
        background: Rectangle { radius: 10; color: action.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent" }
    }

    component Chip: Rectangle {
        id: chip
        property string label
        property bool removable: true
        signal tapped()
        signal removed()
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: 30
        radius: AppTheme.chipRadius
        color: Qt.rgba(0.49, 0.28, 1, 0.14)
        border.color: Qt.rgba(0.49, 0.28, 1, 0.35)
        Accessible.role: Accessible.Button
        Accessible.name: label
        MouseArea { anchors.fill: parent; onClicked: chip.tapped() }
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            Text { text: chip.label; color: "#E9E1FF"; font.pixelSize: 12; anchors.verticalCenter: parent.verticalCenter }
            Text {
                visible: chip.removable
                text: "✕"; color: "#B9A2FF"; font.pixelSize: 11
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: "删除"
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: chip.removed() }
            }
        }
    }

    component EntryInput: RowLayout {
        id: entry
        property string fieldKey
        property string label
        property string hint
        property int maxLength: 80
        property string value
        property string tooltip
        signal edited(string text)
        signal add()
        Layout.fillWidth: true
        spacing: 8
        AppTextField {
            Layout.fillWidth: true
            label: entry.label
            placeholderText: entry.hint
            maximumLength: entry.maxLength
            text: entry.value
            onTextEdited: entry.edited(text)
            Keys.onReturnPressed: entry.add()
            Keys.onEnterPressed: entry.add()
        }
        Button {
            Layout.preferredWidth: 48; Layout.preferredHeight: 48
            text: "+"
            Accessible.name: entry.tooltip
            ToolTip.visible: hovered
            ToolTip.text: entry.tooltip
            onClicked: entry.add()
            contentItem: Text { text: "+"; color: "#FFFFFF"; font.pixelSize: 22; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            background: Rectangle { radius: 14; color: AppTheme.primary }
        }
    }

    component ChoiceBox: ColumnLayout {
        id: choice
        property string label
        property string hint
        property var choices: []
        property string current
        signal chosen(string value)
        Layout.fillWidth: true
        spacing: 4
        Text { text: choice.label; color: "#8D9ABB"; font.pixelSize: 12 }
        ComboBox {
            id: combo
            Layout.fillWidth: true
            implicitHeight: 48
            model: choice.choices
            currentIndex: choice.choices.indexOf(choice.current)
            displayText: currentIndex < 0 ? choice.hint : currentText
            Accessible.name: choice.label
            onActivated: (index) => choice.chosen(choice.choices[index])
            contentItem: Text {
                leftPadding: 16
                text: combo.displayText
                color: combo.currentIndex < 0 ? "#5B6A8A" : "#F4F7FF"
                opacity: combo.enabled ? 1 : 0.5
                font.pixelSize: 14
                verticalAlignment: Text.AlignVCenter
            }
            indicator: Icon {
                name: "chevron-down"; size: 16; color: "#8D9ABB"
                x: combo.width - width - 14; y: (combo.height - height) / 2
            }
            background: Rectangle {
                radius: AppTheme.fieldRadius
                color: AppTheme.surface
                border.color: combo.activeFocus ? AppTheme.primary : AppTheme.border
            }
            delegate: ItemDelegate {
                id: option
                required property var modelData
                required property int index
                width: combo.width
                text: modelData
                Accessible.name: modelData
                contentItem: Text { text: option.text; color: "#F4F7FF"; font.pixelSize: 14 }
                background: Rectangle { color: option.highlighted ? Qt.rgba(0.49, 0.28, 1, 0.18) : "transparent" }
                highlighted: combo.highlightedIndex === index
            }
            popup.background: Rectangle { radius: 14; color: "#141D35"; border.color: AppTheme.border }
        }
    }

    // One dialog edits both selling points and information entries.
    Dialog {
        id: editDialog
        property var saveAction: null
        property int maxLength: 80
        function openFor(title, hint, maxLength, text, onSave) {
            editDialog.title = title
            editField.placeholderText = hint
            editDialog.maxLength = maxLength
            editField.text = text
            editDialog.saveAction = onSave
            open()
            editField.forceActiveFocus()
        }
        anchors.centerIn: Overlay.overlay
        modal: true
        width: 420
        standardButtons: Dialog.NoButton
        background: Rectangle { radius: 20; color: AppTheme.surface; border.color: AppTheme.border }
        header: Text { text: editDialog.title; color: "#FFFFFF"; font.pixelSize: 17; font.weight: 700; padding: 20 }
        contentItem: AppTextField { id: editField; label: editDialog.title; maximumLength: editDialog.maxLength }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            HeroOutlinedButton { text: "取消"; implicitHeight: 40; Layout.preferredWidth: 90; onClicked: editDialog.close() }
            HeroFilledButton {
                text: "保存"; implicitHeight: 40; Layout.preferredWidth: 90; Layout.rightMargin: 16; Layout.bottomMargin: 16
                onClicked: { const save = editDialog.saveAction; editDialog.close(); if (save) save(editField.text.trim()) }
            }
        }
    }

    // Short messages at the bottom, for 4 seconds.
    Rectangle {
        id: toast
        function show(text) { toastText.text = text; visible = true; toastTimer.restart() }
        visible: false
        parent: Overlay.overlay
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        y: parent ? parent.height - height - 32 : 0
        width: toastText.implicitWidth + 40; height: 44; radius: 22
        color: "#1E2740"; border.color: AppTheme.border
        Text { id: toastText; objectName: "toastText"; anchors.centerIn: parent; color: "#FFFFFF"; font.pixelSize: 14 }
        Timer { id: toastTimer; interval: 4000; onTriggered: toast.visible = false }
    }
}
