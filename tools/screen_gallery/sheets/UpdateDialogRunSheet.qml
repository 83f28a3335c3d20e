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
        width: 420
        x: 24
        y: 60
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }

    UpdateDialog {
        model: failed.model
        width: 420
        x: parent ? parent.width - width - 24 : 480
        y: 60
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }
}
