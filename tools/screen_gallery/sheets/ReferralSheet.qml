import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "ReferralScreen"

    ReferralScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
