#pragma once

#include <QString>

#include <optional>

namespace marvu {

// The connection as a new ticket reports it.
struct TicketConnectionContext {
    QString connectionStatus = QStringLiteral("disconnected");  // the VpnStatus name
    std::optional<QString> selectedServer;                       // English name of the picked node

    bool operator==(const TicketConnectionContext &) const = default;
};

// Reads the connection engine's current state for a ticket.
class TicketDeviceContext {
public:
    virtual ~TicketDeviceContext() = default;
    virtual TicketConnectionContext current() const = 0;
};

}  // namespace marvu
