import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

// The list with a favourite and the Japanese group open (the error sheet shows the load failure).
SheetPage {
    title: "ServerListScreen"

    ServerListScreen {
        id: screen

        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: screen.viewModel.toggle("JP")
    }
}
