/*
 * Leads the user to the new-ticket form or, when a ticket is still active, to a dialog that offers
 * to open that one. startTicketCreation() fetches the tickets, lets activeTicket() choose, waits
 * for the screen it opened and then fetches the ticket list again.
 */
#include "screens/tickets/ticket_entry.h"

#include "providers/ticket_providers.h"
#include "screens/tickets/ticket_routes.h"
#include "services/ticket_service.h"
#include "utils/spawn_detached.h"

#include <algorithm>

namespace marvu {

std::optional<Ticket> activeTicket(const QList<Ticket> &tickets)
{
    // With several active tickets the first in list order wins; it is returned as a copy,
    // independent of the list.
    const auto found = std::find_if(tickets.cbegin(), tickets.cend(), [](const Ticket &ticket) { return ticket.isActive(); });
    return found == tickets.cend() ? std::nullopt : std::optional(*found);
}

QCoro::Task<std::optional<bool>> showActiveTicketDialog(TicketScreenHosts hosts, qint64 ticketNumber)
{
    DialogRequest dialog;
    dialog.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/views/ConfirmDialog.qml"));
    dialog.properties.insert(QStringLiteral("title"), hosts.text("ticketActiveDialogTitle"));
    dialog.properties.insert(QStringLiteral("message"), hosts.text("ticketActiveDialogBody").arg(ticketNumber));
    dialog.properties.insert(QStringLiteral("confirmLabel"), hosts.text("ticketActiveDialogView"));
    dialog.properties.insert(QStringLiteral("cancelLabel"), hosts.text("ticketActiveDialogCancel"));
    const QVariant answer = co_await hosts.dialogs->present(std::move(dialog));
    // An invalid answer means the dialog closed without a choice; toBool() alone would turn that
    // into false, the same as cancel.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toBool();
}

QCoro::Task<void> startTicketCreation(TicketScreenHosts hosts)
{
    QList<Ticket> tickets;
    try {
        const std::shared_ptr<TicketService> service = hosts.container->read(ticketServiceProvider);
        tickets = co_await service->fetchTickets(1);
    } catch (...) {
        // Without the check the user may still write; the backend refuses a second active ticket.
    }
    if (!hosts.isMounted())
        co_return;
    // A failed fetch leaves the list empty, so no active ticket is found and the form opens.
    const std::optional<Ticket> active = activeTicket(tickets);
    if (!active) {
        co_await hosts.navigator->pushAndWait(createTicketRoute());
    } else {
        const std::optional<bool> view = co_await showActiveTicketDialog(hosts, active->ticketNumber);
        // Both false and nullopt differ from true, so cancelling and dismissing end here alike,
        // without fetching the list again.
        if (view != true || !hosts.isMounted())
            co_return;
        co_await hosts.navigator->pushAndWait(ticketDetailRoute(active->id));
    }
    if (hosts.isMounted())
        spawnDetached(hosts.container->notifier(ticketListProvider).fetch());
}

}  // namespace marvu
