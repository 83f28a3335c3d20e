import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "showFreeBusyDialog · showPremiumLockedDialog"

    Item { Layout.fillHeight: true }

    NodeOfferDialog {
        y: -180
        title: L10n.texts.freeBusyTitle
        message: L10n.texts.freeBusyMessage
        supportLabel: L10n.texts.nodeDialogContactSupport
        upgradeLabel: L10n.texts.nodeDialogUpgradeNow
        modal: false
        Component.onCompleted: open()
    }

    NodeOfferDialog {
        y: 160
        title: L10n.texts.premiumLockedTitle
        message: L10n.texts.premiumLockedMessage
        supportLabel: L10n.texts.nodeDialogContactSupport
        upgradeLabel: L10n.texts.nodeDialogUpgradeNow
        modal: false
        Component.onCompleted: open()
    }
}
