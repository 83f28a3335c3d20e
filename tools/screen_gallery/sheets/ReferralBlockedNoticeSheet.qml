import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "ReferralBlockedNotice"

    ReferralBlockedNotice {
        Layout.fillWidth: true
        message: L10n.texts.redeemBlocked
    }

    ReferralBlockedNotice {
        Layout.fillWidth: true
        message: L10n.texts.referralBlocked
    }

    Item { Layout.fillHeight: true }
}
