import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "MainShell · Home tab"

    MainShell {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
