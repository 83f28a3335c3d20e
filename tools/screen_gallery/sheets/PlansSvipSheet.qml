import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "PlansScreen · VIP member on SVIP"

    PlansScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: viewModel.selectTier("svip")
    }
}
