import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "RegisterScreen · a failed check"

    RegisterScreen {
        id: screen

        Layout.fillWidth: true
        Layout.fillHeight: true
        Component.onCompleted: {
            screen.viewModel.username = "Ann_1"
            screen.viewModel.password = "secret"
            screen.viewModel.submit()
        }
    }
}
