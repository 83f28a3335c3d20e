import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "OnboardingScreen · last page"

    OnboardingScreen {
        id: screen

        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: screen.viewModel.currentIndex = 3
    }
}
