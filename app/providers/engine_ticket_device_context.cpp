/*
 * Collects the connection status and the picked server's English name afresh on each call.
 */
#include "providers/engine_ticket_device_context.h"

#include "providers/server_list_providers.h"
#include "providers/vpn_provider.h"

namespace marvu {

TicketConnectionContext EngineTicketDeviceContext::current() const
{
    TicketConnectionContext context;
    context.connectionStatus = vpnStatusName(m_ref.read(vpnProvider).status());
    // With no server picked the pointer is null, and selectedServer keeps its default.
    if (const std::shared_ptr<const Server> picked = m_ref.read(selectedServerProvider))
        context.selectedServer = picked->nameEn;
    return context;
}

}  // namespace marvu
