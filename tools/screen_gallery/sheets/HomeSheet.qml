import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "HomeScreen"

    HomeScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
