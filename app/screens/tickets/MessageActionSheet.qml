import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Marvu

// The actions of a long-pressed message, from the bottom of the window. An entry closes the sheet
// first, then runs its action.
Popup {
    id: sheet

    property bool canReply: false
    property bool canRecall: false

    signal replyChosen
    signal recallChosen

    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 360
    modal: true
    padding: 0
    topPadding: 12
    bottomPadding: 12

    background: Rectangle {
        radius: 16
        color: AppThemeX.colors.surface
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    contentItem: ColumnLayout {
        spacing: 0

        ItemDelegate {
            objectName: "quoteReplyAction"
            Layout.fillWidth: true
            visible: sheet.canReply
            text: L10n.texts.ticketMessageQuoteReply
            icon.name: "reply"
            onClicked: {
                sheet.close()
                sheet.replyChosen()
            }
        }

        ItemDelegate {
            objectName: "recallAction"
            Layout.fillWidth: true
            visible: sheet.canRecall
            text: L10n.texts.ticketMessageRecall
            onClicked: {
                sheet.close()
                sheet.recallChosen()
            }
        }
    }
}
