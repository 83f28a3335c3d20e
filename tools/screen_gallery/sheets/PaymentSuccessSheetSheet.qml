import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    id: page

    // Past the sheet's entrance.
    settled: false
    title: "PaymentSuccessSheet"

    Item { Layout.fillHeight: true }

    PaymentSuccessSheet {
        tierLabel: "SVIP"
        bonusText: L10n.isChinese ? "+12 SVIP天" : "+12 SVIP days"
        rebateText: L10n.isChinese ? "已返 90 积分，可兑换会员时长" : "+90 credits earned — redeemable for VIP time"
        expiresText: "2026-02-11 21:04:00"
        Component.onCompleted: open()
    }

    Timer {
        interval: 450
        running: true
        onTriggered: page.settled = true
    }
}
