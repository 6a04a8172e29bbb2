pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Products

// The card that creates a product: name, categories, optional facts, brand information and
// selling points.
Card {
    id: form
    required property ProjectsPageState pageState
    title: qsTr("新建商品")

    AppTextField {
        objectName: "productNameField"
        Layout.fillWidth: true; label: qsTr("商品名称")
        text: form.pageState.name; onTextEdited: form.pageState.name = text
    }
    ChoiceBox {
        objectName: "primaryCategory"
        label: qsTr("一级类目"); hint: qsTr("请选择一级类目")
        choices: form.pageState.primaryCategories
        labels: form.pageState.primaryCategoryLabels
        current: form.pageState.primaryCategory
        onChosen: (value) => form.pageState.primaryCategory = value
    }
    Caption { text: qsTr("类目会影响自研算法对商品结构、场景和道具的判断。"); Layout.fillWidth: true }
    ChoiceBox {
        objectName: "secondaryCategory"
        label: qsTr("商品细分类目"); hint: qsTr("请先选择一级类目")
        enabled: form.pageState.primaryCategory.length > 0
        choices: form.pageState.secondaryCategories
        labels: form.pageState.secondaryCategoryLabels
        current: form.pageState.secondaryCategory
        onChosen: (value) => form.pageState.secondaryCategory = value
    }

    Button {
        id: moreToggle
        objectName: "moreFactsToggle"
        property bool open: false
        Layout.fillWidth: true
        text: qsTr("补充商品信息（可选）")
        Accessible.name: text
        Accessible.description: qsTr("用于自研算法理解商品，不会自动生成参数、认证或价格。")
        onClicked: open = !open
        contentItem: Column {
            spacing: AppTheme.space.hairline
            // A longer language wraps inside the button instead of running past the card.
            Text { width: parent.width; wrapMode: Text.Wrap; text: moreToggle.text + (moreToggle.open ? "  ▴" : "  ▾"); color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.medium; font.weight: AppTheme.weight.semibold }
            Text { width: parent.width; wrapMode: Text.Wrap; text: moreToggle.Accessible.description; color: AppTheme.mutedText; font.pixelSize: AppTheme.textSize.small }
        }
        background: Rectangle { radius: AppTheme.panelRadius; color: AppTheme.glass(0.03); border.color: moreToggle.activeFocus ? AppTheme.primary : AppTheme.border }
    }
    ColumnLayout {
        visible: moreToggle.open
        Layout.fillWidth: true
        spacing: AppTheme.space.compact
        AppTextField { Layout.fillWidth: true; label: qsTr("品牌名称"); text: form.pageState.brand; onTextEdited: form.pageState.brand = text }
        AppTextField { Layout.fillWidth: true; label: qsTr("材质或核心成分"); text: form.pageState.materialOrIngredient; onTextEdited: form.pageState.materialOrIngredient = text }
        AppTextField { Layout.fillWidth: true; label: qsTr("目标人群"); text: form.pageState.targetAudience; onTextEdited: form.pageState.targetAudience = text }
        AppTextField { Layout.fillWidth: true; label: qsTr("典型使用场景"); text: form.pageState.usageScenario; onTextEdited: form.pageState.usageScenario = text }
        AppTextArea {
            objectName: "productStoryField"
            Layout.fillWidth: true; label: qsTr("商品故事或补充说明")
            placeholderText: qsTr("例如：原料来源、设计理念、希望呈现的商品气质")
            text: form.pageState.productStory
            onTextChanged: if (text !== form.pageState.productStory) form.pageState.productStory = text
        }
        SectionLabel {
            text: qsTr("品牌视觉与背书资料（可选）")
            caption: qsTr("逐条添加后，可在商品图工作台按本次出图需要选择提供给自研算法引擎。证书、检测、奖项与授权仅填写已确认信息。")
        }
        Repeater {
            model: form.pageState.extraFieldList
            delegate: ExtraFieldBlock { pageState: form.pageState; Layout.fillWidth: true; onEditEntry: (key, index, text) => form.editEntry(key, index, text) }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        SectionLabel { text: qsTr("商品卖点"); Layout.fillWidth: true }
        CostButton {
            objectName: "suggestSellingPoints"
            text: form.pageState.suggestButtonText
            busy: form.pageState.suggesting
            onClicked: form.pageState.suggestSellingPoints()
        }
    }
    Caption { text: qsTr("逐条添加与确认。点击卖点可修改，右侧按钮可删除。"); Layout.fillWidth: true }
    EntryInput {
        objectName: "sellingPointInput"
        label: qsTr("添加一条卖点"); hint: qsTr("例如：低温冷榨保留原料清香"); maxLength: 80
        text: form.pageState.sellingPointInput
        tooltip: qsTr("添加卖点")
        onEdited: (text) => form.pageState.sellingPointInput = text
        onAdd: form.pageState.addSellingPoint()
    }
    BodyText {
        visible: form.pageState.sellingPointList.count === 0
        text: qsTr("尚未添加卖点，可手动添加或使用算法生成建议。"); font.pixelSize: AppTheme.textSize.body; Layout.fillWidth: true
    }
    Flow {
        Layout.fillWidth: true; spacing: AppTheme.space.snug
        Repeater {
            model: form.pageState.sellingPointList
            delegate: ChoiceChip {
                required property string text
                required property int index
                objectName: "sellingPoint:" + index
                label: text
                removable: true
                onTapped: form.editSellingPoint(index, text)
                onRemoved: form.pageState.removeSellingPoint(index)
            }
        }
    }

    Rectangle {
        visible: form.pageState.errorText.length > 0
        Layout.fillWidth: true
        implicitHeight: errorText.implicitHeight + 2 * AppTheme.space.compact
        radius: AppTheme.corner.tile; color: AppTheme.tint(AppTheme.dangerText, 0.10); border.color: AppTheme.tint(AppTheme.dangerText, 0.3)
        BodyText {
            id: errorText
            objectName: "projectsError"
            x: AppTheme.space.medium; y: AppTheme.space.compact
            width: parent.width - 2 * AppTheme.space.medium
            text: form.pageState.errorText
            color: AppTheme.dangerText
        }
    }
    HeroFilledButton {
        objectName: "createProductButton"
        Layout.fillWidth: true
        text: form.pageState.createButtonText
        enabled: !form.pageState.creating
        onClicked: form.pageState.create()
    }

    // What the edit dialog changes is kept as plain values: a list that changes while the dialog
    // is open (suggestions arriving) cannot take the edit with it.
    property string editKind
    property string editKey
    property int editIndex: -1
    function editSellingPoint(index, text) {
        editKind = "sellingPoint"; editIndex = index
        editDialog.openWith(qsTr("编辑卖点"), qsTr("输入真实、具体的商品卖点"), 80, text)
    }
    function editEntry(key, index, text) {
        editKind = "entry"; editKey = key; editIndex = index
        editDialog.openWith(qsTr("编辑资料条目"), qsTr("请输入已确认的资料"), 120, text)
    }
    TextEntryDialog {
        id: editDialog
        objectName: "editDialog"
        onAccepted: (text) => {
            if (form.editKind === "sellingPoint") form.pageState.editSellingPoint(form.editIndex, text)
            else form.pageState.editExtraInfo(form.editKey, form.editIndex, text)
        }
    }

    component ExtraFieldBlock: ColumnLayout {
        id: block
        required property ProjectsPageState pageState
        required property string key
        required property string label
        required property string hint
        required property var suggestions
        required property var entries
        signal editEntry(string key, int index, string text)
        spacing: AppTheme.space.snug
        BodyText { text: block.label; color: AppTheme.labelText; font.pixelSize: AppTheme.textSize.body; Layout.fillWidth: true }
        Flow {
            Layout.fillWidth: true; spacing: AppTheme.space.snug
            visible: block.suggestions.length > 0
            Repeater {
                model: block.suggestions
                // The label is shown; the value is what the product keeps.
                delegate: ChoiceChip { required property var modelData; label: modelData.label; onTapped: block.pageState.chooseExtraSuggestion(block.key, modelData.value) }
            }
        }
        EntryInput {
            id: extraEntry
            objectName: "extraInput_" + block.key
            label: qsTr("添加一条%1").arg(block.label)
            hint: block.hint
            maxLength: 120
            text: block.pageState.extraInput(block.key)
            tooltip: qsTr("添加%1").arg(block.label)
            onEdited: (text) => block.pageState.setExtraInput(block.key, text)
            onAdd: block.pageState.addExtraInfo(block.key)
            Connections {
                target: block.pageState
                function onExtraInputChanged(key, text) { if (key === block.key) extraEntry.replaceText(text) }
            }
        }
        Flow {
            Layout.fillWidth: true; spacing: AppTheme.space.snug
            Repeater {
                model: block.entries
                delegate: ChoiceChip {
                    required property string modelData
                    required property int index
                    label: modelData
                    removable: true
                    onTapped: block.editEntry(block.key, index, modelData)
                    onRemoved: block.pageState.removeExtraInfo(block.key, index)
                }
            }
        }
    }

    // One line of entry: the field and its add button; Enter adds too. Typing goes to the page
    // state, which never writes back while the user types, so the field keeps its focus.
    component EntryInput: RowLayout {
        id: entry
        property string label
        property string hint
        property int maxLength: 80
        property alias text: field.text
        property string tooltip
        signal edited(string text)
        signal add()
        function replaceText(value) { if (field.text !== value) field.text = value }
        Layout.fillWidth: true
        spacing: AppTheme.space.small
        AppTextField {
            id: field
            Layout.fillWidth: true
            label: entry.label
            placeholderText: entry.hint
            maximumLength: entry.maxLength
            onTextEdited: entry.edited(text)
            Keys.onReturnPressed: entry.add()
            Keys.onEnterPressed: entry.add()
        }
        ActionButton {
            filled: true
            iconName: "plus"
            Layout.preferredWidth: AppTheme.control.large
            Accessible.name: entry.tooltip
            ToolTip.visible: hovered || activeFocus
            ToolTip.text: entry.tooltip
            onClicked: entry.add()
        }
    }

    // `labels` are shown; the entry of `choices` at the same place is what is chosen and sent.
    component ChoiceBox: ColumnLayout {
        id: choice
        property string label
        property string hint
        property var choices: []
        property var labels: []
        property string current
        signal chosen(string value)
        Layout.fillWidth: true
        spacing: AppTheme.space.tiny
        Caption { text: choice.label }
        Select {
            Layout.fillWidth: true
            large: true
            hint: choice.hint
            model: choice.labels
            textRole: "modelData"
            currentIndex: choice.choices.indexOf(choice.current)
            Accessible.name: choice.label
            onActivated: (index) => choice.chosen(choice.choices[index])
        }
    }
}
