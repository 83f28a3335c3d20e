/*
 * Declares the Linux network configuration class, which has no fields, so its calls share no state
 * and identify links by interface index.
 */
#pragma once

#include "platform/network_config.h"

namespace marvu {

// NetworkConfig over rtnetlink from this process; no outside tool is run. Needs CAP_NET_ADMIN for changes.
class LinuxNetworkConfig final : public NetworkConfig {
public:
    std::optional<int> linkIndex(const std::string &name) override;
    bool isLinkUp(int interfaceIndex) override;
    NetStatus setLinkUp(int interfaceIndex) override;
    NetStatus addAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override;
    NetStatus deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override;
    bool hasUsableAddress(int interfaceIndex, const IpAddress &address) override;
    // Returns unicast routes of the main table only.
    NetResult<std::vector<RouteRow>> listRoutes(IpFamily family) override;
    NetStatus addRoute(const RouteRow &row) override;
    NetStatus deleteRoute(const RouteRow &row) override;
    // False means there was nothing to delete or the name belongs to a link that is not a TUN.
    NetResult<bool> removeStaleTunLink(const std::string &name) override;
    std::unique_ptr<RouteChangeWatch> watchRouteChanges() override;
};

}  // namespace marvu
