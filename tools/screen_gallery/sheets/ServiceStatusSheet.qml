import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "ServiceStatusScreen"

    ServiceStatusScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
