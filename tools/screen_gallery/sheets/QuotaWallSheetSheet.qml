import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "Quota wall · free role"

    Item { Layout.fillHeight: true }

    QuotaWallSheet {
        title: L10n.texts.gateWallTitle
        body: L10n.texts.gateWallBodyFree
        actionLabel: L10n.texts.gateViewMembership
        laterLabel: L10n.texts.gateWallLater
        Component.onCompleted: open()
    }
}
