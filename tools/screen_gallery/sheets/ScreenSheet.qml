import QtQuick
import QtQuick.Layouts
import MarvuGallery

// One screen by itself, filling the sheet.
SheetPage {
    property url screen

    Loader {
        Layout.fillWidth: true
        Layout.fillHeight: true
        source: screen
    }
}
