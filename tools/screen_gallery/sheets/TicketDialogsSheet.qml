import QtQuick
import QtQuick.Layouts
import Marvu
import MarvuGallery

SheetPage {
    title: "Ticket dialogs and message actions"

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Item { Layout.fillWidth: true }
    }

    ConfirmDialog {
        title: L10n.texts.ticketActiveDialogTitle
        message: L10n.texts.ticketActiveDialogBody.arg(42)
        confirmLabel: L10n.texts.ticketActiveDialogView
        cancelLabel: L10n.texts.ticketActiveDialogCancel
        x: 40
        y: 60
        anchors.centerIn: undefined
        Component.onCompleted: open()
    }

    ConfirmDialog {
        title: L10n.texts.ticketDetailCloseTooltip
        message: L10n.texts.ticketDetailCloseDialogText
        confirmLabel: L10n.texts.ticketDetailCloseTooltip
        cancelLabel: L10n.texts.ticketDetailCloseDialogCancel
        destructive: true
        x: parent ? parent.width - width - 40 : 480
        y: 60
        anchors.centerIn: undefined
        Component.onCompleted: open()
    }

    MessageActionSheet {
        canReply: true
        canRecall: true
        modal: false
        Component.onCompleted: open()
    }
}
