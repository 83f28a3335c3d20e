/*
 * Maps each connection status to its fixed lower-case name.
 */
#include "models/vpn_status.h"

namespace marvu {

QString vpnStatusName(VpnStatus status)
{
    switch (status) {
    case VpnStatus::disconnected:
        return QStringLiteral("disconnected");
    case VpnStatus::connecting:
        return QStringLiteral("connecting");
    case VpnStatus::connected:
        return QStringLiteral("connected");
    case VpnStatus::error:
        return QStringLiteral("error");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; the function must
    // still return a name.
    return QStringLiteral("disconnected");
}

}  // namespace marvu
