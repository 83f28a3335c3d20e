import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "SettingsScreen"

    SettingsScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
