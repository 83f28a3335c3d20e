#pragma once

#include "models/disconnect_reason.h"
#include "models/server.h"
#include "models/vpn_status.h"

#include <QCoro/QCoroTask>

namespace marvu {

// What the node choice needs of the connection engine: its status, a connect to a node and a
// disconnect. The connect chain implements it.
class VpnConnector {
public:
    virtual ~VpnConnector() = default;
    virtual VpnStatus status() const = 0;
    // With the default options: not the fastest choice, retries reset.
    virtual QCoro::Task<void> connect(Server server) = 0;
    virtual QCoro::Task<void> disconnect(DisconnectReason reason) = 0;
};

}  // namespace marvu
