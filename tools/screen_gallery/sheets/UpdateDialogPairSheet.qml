import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

// Two update dialogs one above the other, each in the look its property names.
SheetPage {
    // Aliases, not bindings: each model is made on its first read and must find its look already set.
    property alias firstLook: first.look
    property alias secondLook: second.look

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    GalleryUpdateDialog {
        id: first
    }

    GalleryUpdateDialog {
        id: second
    }

    UpdateDialog {
        model: first.model
        width: 432
        x: 24
        y: 60
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }

    UpdateDialog {
        model: second.model
        width: 432
        x: 24
        y: 430
        anchors.centerIn: undefined
        modal: false
        Component.onCompleted: open()
    }
}
