import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    // One entry: its icon before its text, as the sheet lists them.
    component SheetAction: ItemDelegate {
        id: action

        property string glyph

        width: parent ? parent.width : implicitWidth
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        contentItem: RowLayout {
            spacing: 16

            MaterialIcon {
                objectName: "actionIcon"
                name: action.glyph
                size: 24
                color: AppThemeX.colors.onSurfaceVariant
            }

            Text {
                Layout.fillWidth: true
                text: action.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                color: AppThemeX.colors.onSurface
            }
        }
    }

    SheetAction {
        objectName: "quoteReplyAction"
        visible: sheet.canReply
        text: L10n.texts.ticketMessageQuoteReply
        glyph: "reply"
        onClicked: {
            sheet.close()
            sheet.replyChosen()
        }
    }

    SheetAction {
        objectName: "recallAction"
        visible: sheet.canRecall
        text: L10n.texts.ticketMessageRecall
        glyph: "undo"
        onClicked: {
            sheet.close()
            sheet.recallChosen()
        }
    }
}
