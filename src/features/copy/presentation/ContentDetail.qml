pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Copy

// One plan in full; every text can be selected and copied.
Card {
    id: detail
    required property ProductCopyPageState pageState
    spacing: AppTheme.space.cozy

    BodyText {
        visible: !detail.pageState.hasDetail
        text: qsTr("当前商品还没有文案方案。设置平台、风格和关键词后即可生成。")
        Layout.fillWidth: true
    }
    Heading {
        visible: detail.pageState.hasDetail
        text: detail.pageState.detailTitle
        Layout.fillWidth: true
        font.pixelSize: AppTheme.titleLarge.size; font.weight: AppTheme.titleLarge.weight
    }
    Flow {
        visible: detail.pageState.hasDetail
        Layout.fillWidth: true
        spacing: AppTheme.space.snug
        Repeater {
            model: detail.pageState.detailTags
            delegate: Tag {
                required property string modelData
                text: modelData
            }
        }
    }
    Repeater {
        model: detail.pageState.detailSections
        delegate: ColumnLayout {
            id: section
            required property string label
            required property string text
            required property bool empty
            Layout.fillWidth: true
            spacing: AppTheme.space.tiny
            BodyText { text: section.label; color: AppTheme.titleText; font.weight: AppTheme.weight.bold; Layout.fillWidth: true }
            TextEdit {
                objectName: "section:" + section.label
                Layout.fillWidth: true
                text: section.text
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                persistentSelection: true
                wrapMode: TextEdit.Wrap
                color: section.empty ? AppTheme.mutedText : AppTheme.bodyText
                selectionColor: AppTheme.tint(AppTheme.primary, 0.5)
                selectedTextColor: AppTheme.white
                font.pixelSize: AppTheme.textSize.medium
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("%1：%2").arg(section.label).arg(section.text)
            }
        }
    }
}
