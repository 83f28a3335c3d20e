import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "PlansScreen · VIP member"

    PlansScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
