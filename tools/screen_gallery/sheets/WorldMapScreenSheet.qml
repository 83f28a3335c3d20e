import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "WorldMapScreen"

    WorldMapScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
