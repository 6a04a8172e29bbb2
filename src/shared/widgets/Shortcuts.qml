pragma Singleton
import QtQuick

// Every keyboard shortcut of the program, named once: the keys a `Shortcut` listens for (`keys`),
// how tooltips and the shortcuts sheet write them (`text`) and what they do (`label`). A control
// takes its entry (`ActionButton.shortcut`), so its tooltip, the sheet and the keys agree.
QtObject {
    readonly property var help: ({ keys: ["F1", "Ctrl+/"], text: "F1 / Ctrl+/", label: qsTr("查看键盘快捷键") })
    readonly property var pages: ({ keys: [], text: "Ctrl+1 … Ctrl+9", label: qsTr("按侧栏顺序切换到第 1–9 个页面") })
    readonly property var refresh: ({ keys: ["F5"], text: "F5", label: qsTr("刷新当前页面") })
    readonly property var find: ({ keys: ["Ctrl+F"], text: "Ctrl+F", label: qsTr("搜索（列表页）") })
    readonly property var upload: ({ keys: ["Ctrl+O"], text: "Ctrl+O", label: qsTr("上传商品原图") })
    readonly property var generate: ({ keys: ["Ctrl+Return", "Ctrl+Enter"], text: "Ctrl+Enter", label: qsTr("生成商品图") })
    readonly property var save: ({ keys: ["Ctrl+S"], text: "Ctrl+S", label: qsTr("选择并保存生成结果") })
    readonly property var previous: ({ keys: ["Left"], text: "←", label: qsTr("上一张") })
    readonly property var next: ({ keys: ["Right"], text: "→", label: qsTr("下一张") })
    readonly property var zoomIn: ({ keys: ["+", "="], text: "+", label: qsTr("放大") })
    readonly property var zoomOut: ({ keys: ["-"], text: "−", label: qsTr("缩小") })
    readonly property var fit: ({ keys: ["0"], text: "0", label: qsTr("适合窗口") })
    // Dialogs close on Escape by themselves; the entry only names it.
    readonly property var close: ({ keys: [], text: "Esc", label: qsTr("关闭预览或对话框") })

    // The sidebar entry at `index` (0-based): Ctrl+1 … Ctrl+9, none after the ninth.
    function page(index: int): var {
        if (index < 0 || index > 8) return null
        return { keys: ["Ctrl+" + (index + 1)], text: "Ctrl+" + (index + 1), label: "" }
    }
    // "上传商品原图（Ctrl+O）": what a tooltip shows.
    function tip(label: string, entry: var): string {
        if (!entry) return label
        return label.length > 0 ? qsTr("%1（%2）").arg(label).arg(entry.text) : entry.text
    }

    readonly property var sections: [
        { title: qsTr("全局"), entries: [help, pages, refresh, find, close] },
        { title: qsTr("商品图工作台"), entries: [upload, generate, save] },
        { title: qsTr("大图预览"), entries: [previous, next, zoomIn, zoomOut, fit] }
    ]
}
