import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrova.Shared
import Kestrova.Products

// The product centre: the product list and the form that creates a product.
Item {
    id: page
    objectName: "projectsPage"
    required property ProjectsPageState pageState
    readonly property bool wide: width >= 1120
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: AppTheme.space.wide

        GridLayout {
            Layout.fillWidth: true
            columns: page.wide ? 2 : 1
            columnSpacing: AppTheme.space.wide
            ColumnLayout {
                Layout.fillWidth: true
                spacing: AppTheme.space.small
                Heading {
                    text: qsTr("商品中心"); Layout.fillWidth: true
                    font.pixelSize: AppTheme.headlineMedium.size; font.weight: AppTheme.headlineMedium.weight
                }
                BodyText { text: qsTr("每个商品拥有独立的原图、算法生成商品图、文案、海报和素材，按商品完成内容生产闭环。"); Layout.fillWidth: true }
            }
            Card {
                Layout.preferredWidth: 220
                spacing: AppTheme.space.tiny
                Caption { text: qsTr("商品数") }
                BodyText {
                    objectName: "productCount"
                    text: page.pageState.productCount
                    color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.hero; font.weight: AppTheme.weight.heavy
                    Accessible.name: qsTr("商品数 %1").arg(text)
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: page.wide ? 2 : 1
            columnSpacing: AppTheme.space.wide
            rowSpacing: AppTheme.space.wide

            Card {
                title: qsTr("我的商品")
                Layout.fillWidth: true
                Layout.preferredWidth: page.wide ? 6 : 1
                Layout.alignment: Qt.AlignTop
                StateCard {
                    visible: page.pageState.loading
                    kind: StateCard.Loading
                }
                StateCard {
                    objectName: "productListError"
                    visible: !page.pageState.loading && page.pageState.listError.length > 0
                    kind: StateCard.Failure
                    text: page.pageState.listError
                    onRetry: page.pageState.reload()
                }
                StateCard {
                    visible: !page.pageState.loading && page.pageState.listError.length === 0 && page.pageState.productCount === 0
                    kind: StateCard.Empty
                    text: qsTr("还没有商品，先在右侧创建一个商品。")
                }
                Repeater {
                    model: page.pageState.productList
                    delegate: ProductRow { Layout.fillWidth: true }
                }
            }

            ProductForm {
                pageState: page.pageState
                Layout.fillWidth: true
                Layout.preferredWidth: page.wide ? 5 : 1
                Layout.alignment: Qt.AlignTop
            }
        }
    }

    component ProductRow: RowLayout {
        id: row
        required property string id
        required property string name
        required property string category
        spacing: AppTheme.space.medium
        Rectangle { implicitWidth: 44; implicitHeight: 44; radius: AppTheme.corner.tile; color: AppTheme.thumbnail }
        ColumnLayout {
            Layout.fillWidth: true; spacing: AppTheme.space.hairline
            BodyText { text: row.name; color: AppTheme.titleText; font.pixelSize: AppTheme.textSize.large; font.weight: AppTheme.weight.semibold; elide: Text.ElideRight; wrapMode: Text.NoWrap; Layout.fillWidth: true }
            Caption { text: row.category }
        }
        ActionButton { small: true; text: qsTr("商品图"); iconName: "mosaic"; tone: AppTheme.primarySoft; onClicked: Navigator.go(Routes.productImages, { [Routes.productId]: row.id }) }
        ActionButton { small: true; text: qsTr("文案"); iconName: "note"; tone: AppTheme.primarySoft; onClicked: Navigator.go(Routes.productCopy, { [Routes.productId]: row.id }) }
        ActionButton { small: true; text: qsTr("海报"); iconName: "palette"; tone: AppTheme.primarySoft; onClicked: Navigator.go(Routes.posterEditor, { [Routes.productId]: row.id }) }
    }
}
