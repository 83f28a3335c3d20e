/*
 * Turns the provider's ticket list into the rows and the phase that the list page binds to.
 * started() subscribes, and each delivered value passes through show(), which replaces both
 * properties and then signals once. refresh() changes nothing here itself: it asks the notifier to
 * fetch, and the page follows whatever the subscription delivers.
 */
#include "screens/tickets/ticket_list_view_model.h"

#include "providers/ticket_providers.h"
#include "screens/tickets/ticket_entry.h"
#include "screens/tickets/ticket_routes.h"
#include "screens/tickets/ticket_status_text.h"
#include "screens/tickets/ticket_time_format.h"
#include "utils/spawn_detached.h"

namespace marvu {

void TicketListViewModel::started()
{
    // Firing at once runs show() with the current value, so the page need not wait for the next
    // change.
    m_watch = container().listen(
        ticketListProvider, [this](const auto &, const AsyncValue<QList<Ticket>> &next) { show(next); },
        ListenStart::fireImmediately);
}

void TicketListViewModel::show(const AsyncValue<QList<Ticket>> &value)
{
    // Cleared before the phase is chosen, so loading and error carry no rows from an earlier
    // value.
    m_tickets.clear();
    if (value.isLoading()) {
        m_phase = QStringLiteral("loading");
    } else if (value.hasError()) {
        m_phase = QStringLiteral("error");
    } else {
        // value() is read only after loading and error have been ruled out.
        for (const Ticket &ticket : value.value()) {
            m_tickets.append(QVariantMap{
                {QStringLiteral("ticketId"), ticket.id},
                {QStringLiteral("number"), QStringLiteral("#%1").arg(ticket.ticketNumber)},
                {QStringLiteral("title"), ticket.title},
                {QStringLiteral("status"), text(ticketStatusTextKey(ticket.status))},
                {QStringLiteral("tone"), QString::fromLatin1(ticketStatusTone(ticket.status))},
                {QStringLiteral("unread"), ticket.hasUnread},
                {QStringLiteral("date"), ticketDate(ticket.createdAt)},
            });
        }
        m_phase = m_tickets.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    }
    emit changed();
}

void TicketListViewModel::refresh()
{
    spawnDetached(container().notifier(ticketListProvider).fetch());
}

void TicketListViewModel::openTicket(const QString &ticketId)
{
    navigator().push(ticketDetailRoute(ticketId));
}

void TicketListViewModel::addTicket()
{
    spawnDetached(startTicketCreation(screenHosts()));
}

void TicketListViewModel::back()
{
    navigator().pop();
}

}  // namespace marvu
