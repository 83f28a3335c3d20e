#pragma once

#include "models/ticket.h"
#include "screens/tickets/ticket_screen_hosts.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

namespace marvu {

// The first ticket, in list order, that is not CLOSED (a RESOLVED ticket is still active).
std::optional<Ticket> activeTicket(const QList<Ticket> &tickets);

// Asks "View Ticket" (true) or "Cancel" (false) about the user's active ticket; none when dismissed.
QCoro::Task<std::optional<bool>> showActiveTicketDialog(TicketScreenHosts hosts, qint64 ticketNumber);

// A new ticket that is not prefilled: a user with an active ticket is offered that ticket instead.
// Once the page it opened has gone (closed, or replaced by a new ticket), the ticket list is fetched
// again while the calling screen is still shown.
QCoro::Task<void> startTicketCreation(TicketScreenHosts hosts);

}  // namespace marvu
