import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "HelpCenterScreen"

    HelpCenterScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
