/*
 * Builds the set of OS roles a native VPN session works through, wrapping the system's name
 * resolver so that a look-up is bounded by kNameLookupLimit, 5000 ms.
 */
#include "native_vpn_roles.h"

#include "bounded_host_resolver.h"

namespace marvu {

NativeVpnRoles NativeVpnRoles::system()
{
    return {
        .network = createSystemNetworkConfig(),
        .dns = createSystemDnsConfig(),
        .leakGuard = createSystemIpv6LeakGuard(),
        .processes = CreateSystemProcessRunner(),
        .leftovers = createSystemLeftoverProcesses(),
        .resolver = std::make_unique<BoundedHostResolver>(createSystemHostResolver(), kNameLookupLimit),
        .switchGuard = createSystemSwitchGuard(),
    };
}

}  // namespace marvu
