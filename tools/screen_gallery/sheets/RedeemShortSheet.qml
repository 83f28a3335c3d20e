import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "RedeemScreen · vip_90d"

    RedeemScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: viewModel.select("vip_90d")
    }
}
