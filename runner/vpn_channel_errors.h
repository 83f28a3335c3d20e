#pragma once

#include "platform/start_vpn_outcome.h"

#include <QString>

namespace marvu {

// An error answer of the VPN channel. The codes are the same on every platform; a message that would
// name a Windows-only thing is worded for the platform it runs on.
struct VpnChannelError {
    QString code;
    QString message;

    static VpnChannelError expectedMap();
    static VpnChannelError mirrorsRequired();
    static VpnChannelError mirrorsNotAList();
    static VpnChannelError updaterArgumentsRequired();
    static VpnChannelError executableDirUnknown();
    static VpnChannelError updaterSpawnFailed();
    // The error for a "startVpn" that ended without a tunnel; connected has none and gives an empty one.
    static VpnChannelError forStartVpn(const StartVpnOutcome &outcome);
};

}  // namespace marvu
