import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "Update dialog: an optional offer, and a forced one after a failed installer run"

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    GalleryUpdateDialog {
        id: optionalOffer
        look: "idle"
    }

    GalleryUpdateDialog {
        id: forcedOffer
        look: "forced"
    }

    UpdateDialog {
        model: optionalOffer.model
        width: 432
        x: 24
        y: 60
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }

    UpdateDialog {
        model: forcedOffer.model
        width: 432
        x: 24
        y: 430
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }
}
