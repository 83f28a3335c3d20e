/*
 * Maps each reason for a session's end to the upper-case text used in reports. The texts are
 * spelled out case by case, so renaming or reordering an enumerator in C++ does not change what is
 * sent.
 */
#include "models/disconnect_reason.h"

namespace marvu {

QString disconnectReasonWireName(DisconnectReason reason)
{
    // Without a default label, a compiler can point out a new enumerator that has no text yet.
    switch (reason) {
    case DisconnectReason::user:
        return QStringLiteral("USER");
    case DisconnectReason::networkChange:
        return QStringLiteral("NETWORK_CHANGE");
    case DisconnectReason::reconnectExhausted:
        return QStringLiteral("RECONNECT_EXHAUSTED");
    case DisconnectReason::xrayDied:
        return QStringLiteral("XRAY_DIED");
    case DisconnectReason::upgradeRequired:
        return QStringLiteral("UPGRADE_REQUIRED");
    case DisconnectReason::authRevoked:
        return QStringLiteral("AUTH_REVOKED");
    case DisconnectReason::unknownNoHeartbeat:
        return QStringLiteral("UNKNOWN_NO_HEARTBEAT");
    case DisconnectReason::tunDied:
        return QStringLiteral("TUN_DIED");
    case DisconnectReason::unknown:
        return QStringLiteral("UNKNOWN");
    case DisconnectReason::modeChange:
        return QStringLiteral("MODE_CHANGE");
    case DisconnectReason::nodeSwitch:
        return QStringLiteral("NODE_SWITCH");
    case DisconnectReason::quotaExceeded:
        return QStringLiteral("QUOTA_EXCEEDED");
    case DisconnectReason::nodeDrained:
        return QStringLiteral("NODE_DRAINED");
    case DisconnectReason::tunnelStall:
        return QStringLiteral("TUNNEL_STALL");
    case DisconnectReason::externalStop:
        return QStringLiteral("EXTERNAL_STOP");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it reads
    // the same as DisconnectReason::unknown.
    return QStringLiteral("UNKNOWN");
}

}  // namespace marvu
