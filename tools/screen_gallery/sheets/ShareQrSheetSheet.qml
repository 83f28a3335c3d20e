import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    id: page

    // Past the sheet's entrance.
    settled: false
    title: "ShareQrSheet"

    Item { Layout.fillHeight: true }

    ShareQrSheet {
        qrData: "https://example.org/marvu/download"
        code: "K7M2QX"
        title: L10n.texts.shareQrTitle
        caption: L10n.texts.shareQrCaption.arg("K7M2QX")
        warning: L10n.texts.shareQrWarning
        Component.onCompleted: open()
    }

    Timer {
        interval: 450
        running: true
        onTriggered: page.settled = true
    }
}
