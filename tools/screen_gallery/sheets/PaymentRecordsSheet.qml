import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "PaymentRecordsScreen"

    PaymentRecordsScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
