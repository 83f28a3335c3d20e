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
        width: 420
        x: 24
        y: 60
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }

    UpdateDialog {
        model: forcedOffer.model
        width: 420
        x: parent ? parent.width - width - 24 : 480
        y: 60
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }
}
