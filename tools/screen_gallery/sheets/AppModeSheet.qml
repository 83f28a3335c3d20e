import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "AppModeScreen · member"

    AppModeScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
