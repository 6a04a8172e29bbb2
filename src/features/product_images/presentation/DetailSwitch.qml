import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.ProductImages

// Automatic completion of details the originals do not show.
RowLayout {
    id: panel
    required property WorkbenchChoices record
    spacing: AppTheme.space.medium
    ColumnLayout {
        Layout.fillWidth: true
        spacing: AppTheme.space.hairline
        BodyText { text: qsTr("自研算法自动补全不可见细节"); color: AppTheme.titleText; font.weight: AppTheme.weight.semibold; Layout.fillWidth: true }
        Caption { text: qsTr("根据品类补全合理的角度、局部结构与使用状态，不生成未经确认的参数、认证或功效承诺。"); Layout.fillWidth: true }
    }
    Switch {
        id: autoComplete
        objectName: "autoCompleteSwitch"
        checked: panel.record.autoCompleteDetails
        Accessible.name: qsTr("自研算法自动补全不可见细节")
        onToggled: panel.record.autoCompleteDetails = checked
        indicator: Rectangle {
            implicitWidth: 44; implicitHeight: 24
            x: autoComplete.leftPadding
            y: (autoComplete.height - height) / 2
            radius: height / 2
            color: autoComplete.checked ? AppTheme.primary : AppTheme.glass(0.12)
            border.color: autoComplete.activeFocus ? AppTheme.primarySoft : "transparent"
            Rectangle {
                x: autoComplete.checked ? parent.width - width - 3 : 3
                anchors.verticalCenter: parent.verticalCenter
                width: 18; height: 18; radius: height / 2
                color: AppTheme.white
            }
        }
    }
}
