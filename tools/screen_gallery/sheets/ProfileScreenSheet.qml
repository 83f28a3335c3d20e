import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "ProfileScreen · VIP member"

    ProfileScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
