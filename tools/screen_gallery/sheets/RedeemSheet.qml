import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "RedeemScreen · vip_7d"

    RedeemScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: viewModel.select("vip_7d")
    }
}
