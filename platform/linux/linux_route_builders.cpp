/*
 * Builds the route rows that steer traffic into a TUN link while chosen hosts stay on the uplink;
 * nothing is installed here.
 */
#include "platform/route_builders.h"

#include <linux/rtnetlink.h>

namespace marvu {

namespace {

// The protocol tag of the routes this program adds; no routing daemon uses it.
constexpr std::uint8_t kOwnRouteProtocol = 77;

RouteRow onLinkRoute(IpAddress destination, int prefixLength, int interfaceIndex, std::uint32_t metric)
{
    RouteRow row;
    row.destination = destination;
    row.prefixLength = prefixLength;
    row.interfaceIndex = interfaceIndex;
    row.metric = metric;
    row.protocol = kOwnRouteProtocol;
    row.table = RT_TABLE_MAIN;
    return row;
}

}  // namespace

RouteRow hostBypassRoute(const RouteRow &uplink, const IpAddress &target, std::uint32_t metric)
{
    // A full-length prefix is more specific than the /1 tunnel routes, so the target keeps using
    // the uplink whatever the metrics.
    RouteRow row = onLinkRoute(target, target.family() == IpFamily::V4 ? 32 : 128, uplink.interfaceIndex, metric);
    row.gateway = uplink.gateway;
    row.table = uplink.table;
    return row;
}

std::vector<RouteRow> tunDefaultRoutes(IpFamily family, int tunInterfaceIndex, std::uint32_t metric)
{
    const IpAddress upperHalf = *IpAddress::parse(family == IpFamily::V4 ? "128.0.0.0" : "8000::", family);
    return {onLinkRoute(IpAddress::any(family), 1, tunInterfaceIndex, metric),
            onLinkRoute(upperHalf, 1, tunInterfaceIndex, metric)};
}

bool isOwnRoute(const RouteRow &row)
{
    return row.protocol == kOwnRouteProtocol;
}

}  // namespace marvu
