import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "OnboardingScreen · first page"

    OnboardingScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
