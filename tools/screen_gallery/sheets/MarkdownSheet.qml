import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    id: sheet

    title: "MarkdownView"
    settled: false

    Timer {
        interval: 600
        running: true
        onTriggered: sheet.settled = true
    }

    AppCard {
        Layout.fillWidth: true
        Layout.preferredHeight: markdown.implicitHeight + 32

        MarkdownView {
            id: markdown

            x: 16
            y: 16
            width: parent.width - 32
            selectable: true
            markdown: L10n.isChinese
                ? "## 服务公告\n\n本周六 **02:00–04:00** 维护新加坡节点，期间可能短暂断线。详情见 [帮助中心](https://example.com/help)。\n\n- 香港节点已扩容\n- 新增日本东京线路\n\n原始 HTML 不会生效：<b>这里不是粗体</b>\n\n![](http://127.0.0.1:9/missing.png)\n\n![维护时间表](http://127.0.0.1:9/schedule.png)"
                : "## Service notice\n\nThe Singapore nodes get maintenance on Saturday **02:00–04:00**; short drops are possible. See the [help centre](https://example.com/help).\n\n- More capacity in Hong Kong\n- New route to Tokyo\n\nRaw HTML is not interpreted: <b>this is not bold</b>\n\n![](http://127.0.0.1:9/missing.png)\n\n![Maintenance schedule](http://127.0.0.1:9/schedule.png)"
        }
    }

    Item { Layout.fillHeight: true }
}
