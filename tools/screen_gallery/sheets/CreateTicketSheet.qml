import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "CreateTicketScreen"

    readonly property bool zh: L10n.isChinese

    CreateTicketScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
        vm: ({
            categories: [
                { name: "CONNECTION_FAILURE", label: L10n.texts.ticketCategoryConnectionFailure },
                { name: "SLOW_SPEED", label: L10n.texts.ticketCategorySlowSpeed }
            ],
            category: "CONNECTION_FAILURE",
            title: zh ? "连接失败" : "Cannot connect",
            description: zh ? "更新后一直连不上，换了节点也不行。" : "Since the update it never connects, on any node.",
            titleError: "",
            descriptionError: "",
            suggestions: [
                { title: zh ? "连接不上怎么办？" : "What if I cannot connect?", content: "" },
                { title: zh ? "连接后网页打不开" : "Pages do not load once connected", content: "" }
            ],
            deviceChips: ["App v1.0.7", "VIP", "disconnected", "Tokyo 1"],
            includeDiagnostics: true,
            busy: false
        })
    }
}
