import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Marvu

// The user's support tickets, with the add button in every state.
Page {
    id: screen

    title: L10n.texts.ticketListTitle

    property alias viewModel: model

    TicketListViewModel {
        id: model
    }

    background: Rectangle {
        color: AppThemeX.pageBackground
    }

    header: AppBar {
        title: screen.title
        leading: BackButton {
            onClicked: screen.viewModel.back()
        }
    }

    TicketListBody {
        anchors.fill: parent
        phase: screen.viewModel ? screen.viewModel.phase : "loading"
        tickets: screen.viewModel ? screen.viewModel.tickets : []
        onRetryRequested: screen.viewModel.refresh()
        onRefreshRequested: screen.viewModel.refresh()
        onTicketTapped: ticketId => screen.viewModel.openTicket(ticketId)
    }

    RoundButton {
        id: addButton

        objectName: "addTicketButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 56
        height: 56
        contentItem: MaterialIcon {
            name: "add"
            size: 26
            color: AppThemeX.colors.onPrimary
        }

        FocusRing {
            control: addButton
            radius: width / 2
        }

        M.Material.background: AppThemeX.colors.primary
        M.Material.foreground: AppThemeX.colors.onPrimary
        focusPolicy: Qt.StrongFocus
        Accessible.name: L10n.texts.ticketCreateTitle
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: L10n.texts.ticketCreateTitle
        onClicked: screen.viewModel.addTicket()
    }
}
