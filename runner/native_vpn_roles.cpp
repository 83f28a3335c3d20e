#include "native_vpn_roles.h"

namespace marvu {

NativeVpnRoles NativeVpnRoles::system()
{
    return {
        .network = createSystemNetworkConfig(),
        .dns = createSystemDnsConfig(),
        .leakGuard = createSystemIpv6LeakGuard(),
        .processes = CreateSystemProcessRunner(),
        .leftovers = createSystemLeftoverProcesses(),
        .resolver = createSystemHostResolver(),
    };
}

}  // namespace marvu
