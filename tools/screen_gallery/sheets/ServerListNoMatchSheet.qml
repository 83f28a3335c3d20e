import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "ServerListScreen · no match"

    ServerListScreen {
        id: screen

        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: screen.viewModel.setQuery("zzz")
    }
}
