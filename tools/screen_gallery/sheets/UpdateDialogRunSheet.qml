import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "Update dialog: downloading, and a failed run"

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    GalleryUpdateDialog {
        id: downloading
        look: "downloading"
    }

    GalleryUpdateDialog {
        id: failed
        look: "error"
    }

    UpdateDialog {
        model: downloading.model
        width: 432
        x: 24
        y: 60
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }

    UpdateDialog {
        model: failed.model
        width: 432
        x: 24
        y: 430
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }
}
