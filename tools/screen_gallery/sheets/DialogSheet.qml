import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "ConfirmDialog"

    Item { Layout.fillHeight: true }

    ConfirmDialog {
        title: L10n.isChinese ? "断开连接？" : "Disconnect?"
        message: L10n.isChinese ? "断开后，您的流量将不再经过加密隧道。" : "Your traffic will no longer go through the encrypted tunnel."
        confirmLabel: L10n.isChinese ? "断开" : "Disconnect"
        cancelLabel: L10n.isChinese ? "取消" : "Cancel"
        destructive: true
        Component.onCompleted: open()
    }
}
