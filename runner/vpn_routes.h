#pragma once

#include "native_vpn_state.h"

#include "platform/host_resolver.h"
#include "platform/network_config.h"

#include <optional>
#include <string>
#include <vector>

namespace marvu {

// The routes beside the TUN device's: host routes through the physical uplink, to the VPN node so that
// the proxy's own connection does not loop into the tunnel, and to the update mirrors. Every route the
// session installed is recorded in the state and deleted exactly as recorded; deletion results are not
// looked at, and a row is forgotten whether or not its deletion succeeded.
class VpnRoutes {
public:
    static constexpr std::uint32_t kBypassMetric = 1;

    VpnRoutes(NetworkConfig &network, HostResolver &resolver, NativeVpnState &state);

    // The IPv4 default route with the lowest metric that is not on the TUN device.
    std::optional<RouteRow> findPhysicalDefaultRoute();

    // False when there is no physical default route or the host route cannot be made.
    bool installVpsBypassRoute(const IpAddress &vpsIp);
    void removeVpsBypassRoute();
    // IPv4 first, then IPv6.
    void removeTunDefaultRoutes();

    // A host route for every IPv4 address of every mirror's host; returns how many this call recorded.
    // The same address twice is recorded (and counted) twice.
    int addUpdateBypassRoutes(const std::vector<std::string> &mirrorUrls);
    // In the order recorded, then the list is empty.
    void removeUpdateBypassRoutes();

    // Whether a recorded bypass route (the node's or an update mirror's) is missing from the table, as
    // after the uplink went down: the kernel deletes a link's routes with it.
    bool bypassRouteMissing();
    // Puts every missing bypass route back through the current physical uplink (a new one when it
    // changed) and records the rows as now installed. Returns how many came back.
    int restoreBypassRoutes();

    // Deletes every route of the main tables that carries this program's tag: what an earlier run that
    // died left behind, bypass and update bypass routes included. Returns how many went.
    int removeLeftoverRoutes();

private:
    void deleteRoutes(const std::vector<RouteRow> &rows);
    // The recorded bypass rows that the table does not hold.
    std::vector<RouteRow> missingBypassRoutes();

    NetworkConfig &m_network;
    HostResolver &m_resolver;
    NativeVpnState &m_state;
};

}  // namespace marvu
