import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Posters

// The five copy texts and the visual direction.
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
            Heading { text: qsTr("内容与创意方向"); Layout.fillWidth: true }
            AppTextArea {
                objectName: "posterTitle"
                Layout.fillWidth: true
                label: qsTr("主标题")
                text: panel.pageState.title
                onTextChanged: if (text !== panel.pageState.title) panel.pageState.title = text
            }
            AppTextArea {
                objectName: "posterSubtitle"
                Layout.fillWidth: true
                label: qsTr("副标题")
                text: panel.pageState.subtitle
                onTextChanged: if (text !== panel.pageState.subtitle) panel.pageState.subtitle = text
            }
            AppTextArea {
                objectName: "posterSellingPoint"
                Layout.fillWidth: true
                label: qsTr("核心卖点")
                text: panel.pageState.sellingPoint
                onTextChanged: if (text !== panel.pageState.sellingPoint) panel.pageState.sellingPoint = text
            }
            AppTextArea {
                objectName: "posterPrice"
                Layout.fillWidth: true
                label: qsTr("活动/优惠信息")
                placeholderText: qsTr("仅填写真实的折扣、优惠券、满减或活动主题")
                text: panel.pageState.price
                onTextChanged: if (text !== panel.pageState.price) panel.pageState.price = text
            }
            AppTextField {
                objectName: "posterCta"
                Layout.fillWidth: true
                label: qsTr("行动按钮")
                text: panel.pageState.cta
                onTextChanged: if (text !== panel.pageState.cta) panel.pageState.cta = text
            }
            Caption { text: qsTr("画面方向") }
            Select {
                objectName: "posterDirection"
                Layout.fillWidth: true
                hint: qsTr("画面方向")
                model: panel.pageState.visualDirectionOptions
                textRole: "label"
                valueRole: "key"
                currentIndex: panel.pageState.visualDirectionIndex
                onActivated: (index) => panel.pageState.chooseVisualDirection(valueAt(index))
            }
            Caption { text: panel.pageState.directionNote; Layout.fillWidth: true }
            Caption {
                text: qsTr("商品参考图只用于保持商品身份，不会保留其原有背景。自研算法会重新完成丰富背景、场景、构图、字体张力、信息层级与光影细节，不使用固定版式或本地叠字。")
                Layout.fillWidth: true
            }
        }
    }
}
