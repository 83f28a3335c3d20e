import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "CreditHistoryScreen"

    CreditHistoryScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
