import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "LogScreen · engine lines"

    LogScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
