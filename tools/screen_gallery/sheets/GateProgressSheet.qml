import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "AuthGate · waiting for the sign-in state"

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        BusyIndicator {
            anchors.centerIn: parent
            running: true
        }
    }
}
