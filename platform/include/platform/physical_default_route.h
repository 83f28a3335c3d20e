#pragma once

#include "platform/network_config.h"
#include "platform/route_row.h"

#include <optional>
#include <vector>

namespace marvu {

// The default route (prefix 0) of the family with the lowest metric, skipping routes on
// excludedInterfaceIndex (the TUN device; 0 excludes nothing). Ties keep the row listed first.
std::optional<RouteRow> selectPhysicalDefaultRoute(const std::vector<RouteRow> &rows, IpFamily family,
                                                   int excludedInterfaceIndex);

// Reads the table and selects from it; nullopt also when the table cannot be read.
std::optional<RouteRow> findPhysicalDefaultRoute(NetworkConfig &network, IpFamily family, int excludedInterfaceIndex);

}  // namespace marvu
