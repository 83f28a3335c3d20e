import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    id: sheet

    property QmlSnackbarHost host

    title: "Quota nudge (persistent, with action)"

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        SnackbarView {
            host: sheet.host
        }
    }
}
