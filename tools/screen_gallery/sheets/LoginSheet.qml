import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "LoginScreen"

    LoginScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
