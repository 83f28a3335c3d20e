#pragma once

#include "services/ticket_device_context.h"
#include "state/ref.h"

namespace marvu {

// The connection status of vpnProvider and the node the user picked in selectedServerProvider, read
// when a ticket asks.
class EngineTicketDeviceContext final : public TicketDeviceContext {
public:
    explicit EngineTicketDeviceContext(Ref ref) : m_ref(std::move(ref)) {}

    TicketConnectionContext current() const override;

private:
    Ref m_ref;
};

}  // namespace marvu
