import QtQuick
import QtQuick.Controls
import Marvu

// The actions of a long-pressed message, from the bottom of the window. An entry closes the sheet
// first, then runs its action.
BottomSheet {
    id: sheet

    property bool canReply: false
    property bool canRecall: false

    accessibleName: L10n.texts.ticketMessageActions

    signal replyChosen
    signal recallChosen

    padding: 0
    topPadding: 12
    bottomPadding: 12

    ItemDelegate {
        objectName: "quoteReplyAction"
        width: parent ? parent.width : implicitWidth
        focusPolicy: Qt.StrongFocus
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
        width: parent ? parent.width : implicitWidth
        focusPolicy: Qt.StrongFocus
        visible: sheet.canRecall
        text: L10n.texts.ticketMessageRecall
        onClicked: {
            sheet.close()
            sheet.recallChosen()
        }
    }
}
