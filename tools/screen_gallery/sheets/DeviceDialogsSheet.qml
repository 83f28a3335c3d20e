import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "DevicesScreen · rename and sign-out dialogs"

    Item { Layout.fillHeight: true }

    RenameDeviceDialog {
        label: "Pixel 8"
        modal: false
        anchors.centerIn: undefined
        x: 40
        y: 60
        Component.onCompleted: open()
    }

    ConfirmDialog {
        title: L10n.texts.devicesRemoveTitle
        message: L10n.texts.devicesRemoveMessage.arg("Pixel 8")
        confirmLabel: L10n.texts.devicesRemove
        cancelLabel: L10n.texts.devicesCancel
        destructive: true
        filledConfirm: true
        modal: false
        anchors.centerIn: undefined
        x: 40
        y: 330
        Component.onCompleted: open()
    }

    ConfirmDialog {
        title: L10n.texts.devicesSignOutOthersTitle
        message: L10n.texts.devicesSignOutOthersMessage
        confirmLabel: L10n.texts.devicesConfirm
        cancelLabel: L10n.texts.devicesCancel
        modal: false
        anchors.centerIn: undefined
        x: 40
        y: 530
        Component.onCompleted: open()
    }
}
