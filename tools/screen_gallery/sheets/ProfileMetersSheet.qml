import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

// The identity card for each tier and each colour of the data meter.
SheetPage {
    title: "ProfileScreen · identity cards"

    component FreeCard: IdentityCard {
        property int percent

        Layout.fillWidth: true
        username: "li.wei"
        roleKind: "free"
        roleLabel: L10n.isChinese ? "免费" : "FREE"
        showMeter: true
        meterFraction: percent / 100
        meterText: L10n.isChinese ? "已用 " + percent + "%" : percent + "% used"
        meterTone: percent >= 85 ? "danger" : percent >= 60 ? "warning" : "success"
    }

    IdentityCard {
        Layout.fillWidth: true
        username: "ann"
        roleKind: "svip"
        roleLabel: "SVIP"
        expiryLine: (L10n.isChinese ? "VIP到期：" : "VIP expires ") + "2025-04-06 21:30:00"
    }

    IdentityCard {
        Layout.fillWidth: true
        username: "<i>bo</i>"
        roleKind: "vip"
        roleLabel: "VIP"
    }

    FreeCard {
        percent: 30
    }

    FreeCard {
        percent: 72
    }

    FreeCard {
        percent: 100
    }

    Item { Layout.fillHeight: true }
}
