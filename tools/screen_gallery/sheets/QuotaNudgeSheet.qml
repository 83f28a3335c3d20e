import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    id: sheet

    property QmlSnackbarHost host

    title: "Quota nudge (persistent, with action) over the shell"

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        MainShell {
            anchors.fill: parent
        }

        // The shell lifts the application's snack messages above its tab bar; the sheet's own
        // host follows the same lift.
        SnackbarView {
            host: sheet.host
            Component.onCompleted: sheet.host.bottomInset = Qt.binding(() => AppHosts.snackbar.bottomInset)
        }
    }
}
