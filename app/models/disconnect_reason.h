#pragma once

#include <QString>

namespace marvu {

// Why a session ended, as the session end report names it.
enum class DisconnectReason {
    user,
    networkChange,
    reconnectExhausted,
    xrayDied,
    tunDied,
    upgradeRequired,
    authRevoked,
    unknownNoHeartbeat,
    unknown,
    modeChange,
    nodeSwitch,
    quotaExceeded,
    nodeDrained,
    tunnelStall,
    externalStop,
};

// The wire value, such as "NODE_SWITCH".
QString disconnectReasonWireName(DisconnectReason reason);

}  // namespace marvu
