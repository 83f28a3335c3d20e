/*
 * Lets the sign-in gate reach the module's services and notifiers through the one Ref it holds,
 * looking each up at the time of the call. The refresh, fetch and bind methods await a single
 * notifier call, so they finish when it does and pass its errors on. Only
 * startMirrorsAndBlocklist() and notifyTicketReply() have an order of steps of their own, and the
 * latter keeps its errors to itself.
 */
#include "screens/gate/gate_services.h"

#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/blocklist_provider.h"
#include "providers/mirror_providers.h"
#include "providers/payment_providers.h"
#include "providers/server_list_providers.h"
#include "providers/ticket_providers.h"
#include "screens/tickets/ticket_entry.h"
#include "services/auth_service.h"
#include "services/blocklist_service.h"
#include "services/mirror_service.h"
#include "services/notification_service.h"
#include "services/rendezvous_service.h"
#include "services/ticket_service.h"
#include "utils/spawn_detached.h"

namespace marvu {

const Provider<std::shared_ptr<GateServices>> gateServicesProvider(
    [](Ref ref) -> std::shared_ptr<GateServices> { return std::make_shared<ProviderGateServices>(ref); });

QCoro::Task<void> ProviderGateServices::startMirrorsAndBlocklist()
{
    // The three services are held as shared pointers in the coroutine frame, so they stay alive
    // across the suspensions below.
    const std::shared_ptr<MirrorService> mirrors = m_ref.read(mirrorServiceProvider);
    const std::shared_ptr<RendezvousService> rendezvous = m_ref.read(rendezvousServiceProvider);
    const std::shared_ptr<BlocklistService> blocklist = m_ref.read(blocklistServiceProvider);
    co_await mirrors->load();
    // Copied before the refresh starts, so a refresh that changes the mirrors meanwhile cannot
    // alter the bases the block list is given.
    const QStringList loadedBases = mirrors->mirrors();
    // Runs detached, so a slow config refresh does not hold up the block list. The callback owns
    // its own reference to the rendezvous service because it may run after this coroutine has
    // ended.
    spawnDetached(mirrors->refreshConfig(nullptr, [rendezvous] { return rendezvous->fetchRecovery(); }));
    co_await blocklist->load();
    co_await blocklist->refresh(loadedBases);
}

void ProviderGateServices::installBackendCallbacks(std::function<void()> onUpgradeRequired,
                                                   std::function<void()> onQuotaExceeded)
{
    const std::shared_ptr<AuthService> service = m_ref.read(authServiceProvider);
    service->setOnUpgradeRequired(std::move(onUpgradeRequired));
    service->setOnQuotaExceeded(std::move(onQuotaExceeded));
}

QCoro::Task<void> ProviderGateServices::refreshMe()
{
    co_await m_ref.notifier(authProvider).refreshMe();
}

QCoro::Task<void> ProviderGateServices::bindSelection(std::optional<QString> userId)
{
    co_await m_ref.notifier(selectedServerProvider).setUser(std::move(userId));
}

QCoro::Task<void> ProviderGateServices::fetchServerList()
{
    co_await m_ref.notifier(serverListProvider).fetch();
}

QCoro::Task<void> ProviderGateServices::refreshServerListIfStale()
{
    co_await m_ref.notifier(serverListProvider).refreshIfStale();
}

void ProviderGateServices::markSelectionStale()
{
    m_ref.notifier(selectedServerProvider).markStalePendingRefresh();
}

void ProviderGateServices::invalidatePlans()
{
    m_ref.invalidate(plansProvider);
}

QCoro::Task<void> ProviderGateServices::notifyTicketReply(qint64 unreadReplies, AliveToken mounted)
{
    try {
        const std::shared_ptr<TicketService> service = m_ref.read(ticketServiceProvider);
        const QList<Ticket> tickets = co_await service->fetchTickets(1);
        const std::optional<Ticket> ticket = activeTicket(tickets);
        // `mounted` is tested after the request, since the gate may have gone while it was in
        // flight. Ticket 7 with 3 unread replies is notified under "7:3".
        if (ticket && ticket->hasUnread && mounted)
            NotificationService::instance().notifyTicketReply(ticket->id,
                                                              QStringLiteral("%1:%2").arg(ticket->id).arg(unreadReplies));
    } catch (...) {
        // The notice costs one request and shows nothing on this platform; a failure changes nothing.
    }
}

}  // namespace marvu
