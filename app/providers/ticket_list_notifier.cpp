/*
 * Fetches the tickets and publishes the result as loading, data or error. Build starts the first
 * fetch, and a later refresh runs the same coroutine. A failed request becomes an error value in
 * the state, so the caller awaiting it gets no exception.
 */
#include "providers/ticket_list_notifier.h"

#include "providers/ticket_providers.h"
#include "services/ticket_service.h"
#include "utils/spawn_detached.h"

namespace marvu {

AsyncValue<QList<Ticket>> TicketListNotifier::build()
{
    spawnDetached(fetch());
    return AsyncValue<QList<Ticket>>::loading();
}

QCoro::Task<void> TicketListNotifier::fetch()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<TicketService> service = ref().read(ticketServiceProvider);
    setState(AsyncValue<QList<Ticket>>::loading());
    // The outcome is gathered here and published in one place below, where a single alive test
    // covers success and failure.
    AsyncValue<QList<Ticket>> next = AsyncValue<QList<Ticket>>::loading();
    try {
        next = AsyncValue<QList<Ticket>>::data(co_await service->fetchTickets());
    } catch (...) {
        next = AsyncValue<QList<Ticket>>::error(std::current_exception());
    }
    if (alive)
        setState(std::move(next));
}

}  // namespace marvu
