import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "ReceiptDialog"

    Item { Layout.fillHeight: true }

    ReceiptDialog {
        rows: [
            { label: L10n.texts.receiptItem, value: "SVIP 季卡" },
            { label: L10n.texts.receiptOrderNo, value: "MV202500000002" },
            { label: L10n.texts.receiptPaidAt, value: "2025-09-16 21:06" },
            { label: L10n.texts.receiptAmount, value: "¥128" },
            { label: L10n.texts.receiptGranted, value: L10n.isChinese ? "102天 (含折算赠送 12)" : "102 Days (incl. bonus 12)" },
            { label: L10n.texts.paymentExpires, value: "2025-12-27" }
        ]
        Component.onCompleted: open()
    }
}
