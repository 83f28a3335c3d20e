import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "AboutScreen · update on offer"

    AboutScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
