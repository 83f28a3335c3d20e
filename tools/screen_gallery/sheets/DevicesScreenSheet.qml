import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "DevicesScreen · this computer, a phone, a web login"

    DevicesScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
