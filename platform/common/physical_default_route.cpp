/*
 * Picks the default route with the lowest metric for one family, leaving out a given interface.
 * The finder reads the table and hands it to the selector, and gives nullopt both when the read
 * fails and when no row fits.
 */
#include "platform/physical_default_route.h"

namespace marvu {

std::optional<RouteRow> selectPhysicalDefaultRoute(const std::vector<RouteRow> &rows, IpFamily family,
                                                   int excludedInterfaceIndex)
{
    std::optional<RouteRow> best;
    for (const RouteRow &row : rows) {
        if (!row.isDefault() || row.family() != family)
            continue;
        // Index 0 means that no interface is excluded.
        if (excludedInterfaceIndex != 0 && row.interfaceIndex == excludedInterfaceIndex)
            continue;
        // With metrics 600, 100, 100 the second row wins, since a tie keeps the earlier one.
        if (!best || row.metric < best->metric)
            best = row;
    }
    return best;
}

std::optional<RouteRow> findPhysicalDefaultRoute(NetworkConfig &network, IpFamily family, int excludedInterfaceIndex)
{
    const NetResult<std::vector<RouteRow>> table = network.listRoutes(family);
    if (!table.ok())
        return std::nullopt;
    return selectPhysicalDefaultRoute(table.value(), family, excludedInterfaceIndex);
}

}  // namespace marvu
