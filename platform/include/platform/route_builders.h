#pragma once

#include "platform/ip_address.h"
#include "platform/route_row.h"

#include <cstdint>
#include <vector>

namespace marvu {

// The rows the VPN session installs, in the form the OS needs. Each row carries this program's own
// protocol tag, so deleting it can never remove a route that someone else added.

// A host route (/32 or /128) to target over the uplink's interface and gateway.
RouteRow hostBypassRoute(const RouteRow &uplink, const IpAddress &target, std::uint32_t metric);

// The default routes of one family on the TUN device. On Linux these are two halves (0.0.0.0/1 and
// 128.0.0.0/1, ::/1 and 8000::/1): more specific than any /0, so no physical default route outranks them
// whatever its metric, while the physical /0 stays in place for the bypass routes.
std::vector<RouteRow> tunDefaultRoutes(IpFamily family, int tunInterfaceIndex, std::uint32_t metric);

// Whether the row carries this program's protocol tag, so an earlier run that died installed it.
bool isOwnRoute(const RouteRow &row);

}  // namespace marvu
