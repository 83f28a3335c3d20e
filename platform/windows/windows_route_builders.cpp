#include "platform/route_builders.h"

#include "windows/ip_helper.h"

namespace marvu {

namespace {

RouteRow staticRoute(IpAddress destination, int prefixLength, int interfaceIndex, std::uint32_t metric)
{
    RouteRow row;
    row.destination = destination;
    row.prefixLength = prefixLength;
    row.interfaceIndex = interfaceIndex;
    row.metric = metric;
    row.protocol = MIB_IPPROTO_NETMGMT;
    return row;
}

}  // namespace

RouteRow hostBypassRoute(const RouteRow &uplink, const IpAddress &target, std::uint32_t metric)
{
    RouteRow row = staticRoute(target, target.family() == IpFamily::V4 ? 32 : 128, uplink.interfaceIndex, metric);
    row.gateway = uplink.gateway;
    return row;
}

// On Windows one /0 route per family: the adapter's low route metric puts it ahead of the uplink's.
std::vector<RouteRow> tunDefaultRoutes(IpFamily family, int tunInterfaceIndex, std::uint32_t metric)
{
    return {staticRoute(IpAddress::any(family), 0, tunInterfaceIndex, metric)};
}

// Every static route on Windows carries the management protocol, so no row read back is known to be ours:
// the host's routes are deleted from its own records, never by tag.
bool isOwnRoute(const RouteRow &)
{
    return false;
}

}  // namespace marvu
