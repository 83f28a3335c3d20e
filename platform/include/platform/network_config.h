#pragma once

#include "platform/ip_address.h"
#include "platform/net_status.h"
#include "platform/route_change_watch.h"
#include "platform/route_row.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marvu {

// The host's own network configuration: links, addresses and routes, changed one operation at a time.
// Every method may be called from any thread; none keeps state between calls.
class NetworkConfig {
public:
    virtual ~NetworkConfig() = default;

    // Index of the link with that name; nullopt when there is none.
    virtual std::optional<int> linkIndex(const std::string &name) = 0;
    // Administratively up and carrying (a TUN carries once its owner holds it open).
    virtual bool isLinkUp(int interfaceIndex) = 0;
    virtual NetStatus setLinkUp(int interfaceIndex) = 0;

    // IPv6 addresses are added without duplicate detection, ready for use at once.
    virtual NetStatus addAddress(int interfaceIndex, const IpAddress &address, int prefixLength) = 0;
    virtual NetStatus deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength) = 0;
    // The address is on the link and ready for use (no longer tentative).
    virtual bool hasUsableAddress(int interfaceIndex, const IpAddress &address) = 0;

    // The unicast routes of the main table, in the OS's order.
    virtual NetResult<std::vector<RouteRow>> listRoutes(IpFamily family) = 0;
    // An identical route already present answers AlreadyExists.
    virtual NetStatus addRoute(const RouteRow &row) = 0;
    // Deletes exactly the route the row describes; a missing one answers NotFound.
    virtual NetStatus deleteRoute(const RouteRow &row) = 0;

    // Deletes the link of that name only when it is a TUN device. True when one was deleted, false when
    // no TUN device has that name (another kind of link of that name is left alone).
    virtual NetResult<bool> removeStaleTunLink(const std::string &name) = 0;

    // A watch of changes to routes, links and addresses from now on, for one thread. Where the system
    // sends no notices, one that answers every look with "changed".
    virtual std::unique_ptr<RouteChangeWatch> watchRouteChanges() { return createEveryLookRouteChangeWatch(); }
};

// The implementation for the OS the program runs on.
std::unique_ptr<NetworkConfig> createSystemNetworkConfig();

}  // namespace marvu
