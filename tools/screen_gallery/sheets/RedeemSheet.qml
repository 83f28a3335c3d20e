import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    property string packageId

    title: "RedeemScreen · " + packageId

    RedeemScreen {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: viewModel.select(packageId)
    }
}
