/*
 * Keeps the bypass routes in the system's table and their records in the session state in step.
 * Installing finds the uplink, builds the host route, adds it and only then records it; removing
 * takes the record out first and deletes afterwards. The state's lock covers just the records, and
 * no network or resolver call is made while it is held. Restoring compares records with the table,
 * whereas the leftover clean-up ignores the records.
 */
#include "vpn_routes.h"

#include "update_mirror_host.h"

#include "platform/physical_default_route.h"
#include "platform/route_builders.h"

#include <algorithm>

namespace marvu {
VpnRoutes::VpnRoutes(NetworkConfig &network, HostResolver &resolver, NativeVpnState &state)
    : m_network(network), m_resolver(resolver), m_state(state)
{
}

std::optional<RouteRow> VpnRoutes::findPhysicalDefaultRoute()
{
    // The qualifier is needed: the member of the same name would otherwise hide the free function.
    // The TUN device's id is passed so that its own default route is not taken for the uplink.
    return marvu::findPhysicalDefaultRoute(m_network, IpFamily::V4, m_state.tunLuid.load());
}

bool VpnRoutes::installVpsBypassRoute(const IpAddress &vpsIp)
{
    const std::optional<RouteRow> uplink = findPhysicalDefaultRoute();
    if (!uplink)
        return false;
    const RouteRow row = hostBypassRoute(*uplink, vpsIp, kBypassMetric);
    // Recorded only once installed, so a failed attempt leaves the state as it was.
    if (!m_network.addRoute(row).installed())
        return false;
    std::lock_guard lock(m_state.lock);
    m_state.vpsBypassRoute = row;
    return true;
}

void VpnRoutes::removeVpsBypassRoute()
{
    std::optional<RouteRow> row;
    {
        std::lock_guard lock(m_state.lock);
        // The swap empties the record under the lock, so a second or concurrent call finds nothing
        // and does not delete the row again.
        row.swap(m_state.vpsBypassRoute);
    }
    if (row)
        m_network.deleteRoute(*row);
}

void VpnRoutes::removeTunDefaultRoutes()
{
    std::vector<RouteRow> v4;
    std::vector<RouteRow> v6;
    {
        std::lock_guard lock(m_state.lock);
        v4.swap(m_state.tunRoutesV4);
        v6.swap(m_state.tunRoutesV6);
    }
    deleteRoutes(v4);
    deleteRoutes(v6);
}

int VpnRoutes::addUpdateBypassRoutes(const std::vector<std::string> &mirrorUrls)
{
    // Counts recorded rows, not mirrors: one host with two addresses and another with one give 3,
    // or 2 if one of the routes cannot be added.
    int recorded = 0;
    for (const std::string &url : mirrorUrls) {
        const std::optional<std::string> host = updateMirrorHost(url);
        if (!host)
            continue;
        for (const IpAddress &address : m_resolver.resolveIpv4(*host)) {
            // Looked up again for every address: the uplink may change while the resolver is busy.
            const std::optional<RouteRow> uplink = findPhysicalDefaultRoute();
            // Skips just this address; a later one may find the uplink back.
            if (!uplink)
                continue;
            const RouteRow row = hostBypassRoute(*uplink, address, kBypassMetric);
            if (!m_network.addRoute(row).installed())
                continue;
            // Locked per row, so other users of the state do not wait for the remaining look-ups.
            std::lock_guard lock(m_state.lock);
            m_state.updateBypassRoutes.push_back(row);
            ++recorded;
        }
    }
    return recorded;
}

void VpnRoutes::removeUpdateBypassRoutes()
{
    std::vector<RouteRow> rows;
    {
        std::lock_guard lock(m_state.lock);
        rows.swap(m_state.updateBypassRoutes);
    }
    deleteRoutes(rows);
}

std::vector<RouteRow> VpnRoutes::missingBypassRoutes()
{
    std::vector<RouteRow> recorded;
    {
        std::lock_guard lock(m_state.lock);
        if (m_state.vpsBypassRoute)
            recorded.push_back(*m_state.vpsBypassRoute);
        recorded.insert(recorded.end(), m_state.updateBypassRoutes.begin(), m_state.updateBypassRoutes.end());
    }
    if (recorded.empty())
        return {};
    const NetResult<std::vector<RouteRow>> table = m_network.listRoutes(IpFamily::V4);
    // An unreadable table counts as nothing missing, so restoreBypassRoutes() adds nothing on a
    // guess.
    if (!table.ok())
        return {};
    std::vector<RouteRow> missing;
    for (const RouteRow &row : recorded) {
        // The metric is not compared: a row that differs only there counts as present.
        const bool present = std::any_of(table.value().begin(), table.value().end(), [&row](const RouteRow &held) {
            return held.destination == row.destination && held.prefixLength == row.prefixLength
                   && held.gateway == row.gateway && held.interfaceIndex == row.interfaceIndex;
        });
        if (!present)
            missing.push_back(row);
    }
    return missing;
}

bool VpnRoutes::bypassRouteMissing()
{
    return !missingBypassRoutes().empty();
}

int VpnRoutes::restoreBypassRoutes()
{
    const std::vector<RouteRow> missing = missingBypassRoutes();
    if (missing.empty())
        return 0;
    const std::optional<RouteRow> uplink = findPhysicalDefaultRoute();
    if (!uplink)
        return 0;
    int restored = 0;
    for (const RouteRow &lost : missing) {
        // Only the destination is kept from the lost row. If it went through interface 2 and the
        // uplink is now interface 3, the new row uses interface 3 and its gateway, and must
        // replace the record for later checks and the deletion to match.
        const RouteRow row = hostBypassRoute(*uplink, lost.destination, kBypassMetric);
        if (!m_network.addRoute(row).installed())
            continue;
        ++restored;
        std::lock_guard lock(m_state.lock);
        if (m_state.vpsBypassRoute == lost)
            m_state.vpsBypassRoute = row;
        // Replaces every equal record, so an address recorded twice has both entries updated at
        // once.
        std::replace(m_state.updateBypassRoutes.begin(), m_state.updateBypassRoutes.end(), lost, row);
    }
    return restored;
}

int VpnRoutes::removeLeftoverRoutes()
{
    int removed = 0;
    for (const IpFamily family : {IpFamily::V4, IpFamily::V6}) {
        const NetResult<std::vector<RouteRow>> rows = m_network.listRoutes(family);
        // A family that cannot be listed is skipped, and the other is still cleaned.
        if (!rows.ok())
            continue;
        for (const RouteRow &row : rows.value()) {
            // Goes by the row alone and not by the state, so tagged routes of a running session
            // would be deleted as well. Failed deletions are not counted.
            if (isOwnRoute(row) && m_network.deleteRoute(row).ok())
                ++removed;
        }
    }
    return removed;
}

void VpnRoutes::deleteRoutes(const std::vector<RouteRow> &rows)
{
    for (const RouteRow &row : rows)
        m_network.deleteRoute(row);
}

}  // namespace marvu
