import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    id: page

    // Past the sheet's entrance.
    settled: false
    title: "PaymentMethodSheet"

    Item { Layout.fillHeight: true }

    PaymentMethodSheet {
        title: (L10n.isChinese ? "SVIP 月卡" : "SVIP Monthly") + " · ¥45"
        Component.onCompleted: open()
    }

    Timer {
        interval: 450
        running: true
        onTriggered: page.settled = true
    }
}
