/*
 * Plays a network in memory, with links, addresses and routes behind one mutex. A changing
 * override records its call, takes a scripted error if one is queued, and only then checks and
 * changes the state, so a failed call appears in calls() but leaves the tables alone. Addresses
 * and routes refer to links by index, and removing a link drops both. The private helpers expect
 * the caller to hold m_mutex, which is not recursive.
 */
#include "fake_network_config.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace marvu {

namespace {

// Puts the call text in front of the system's wording and the number, so the message tells which
// call failed; for ENODEV on Linux it ends in "(errno 19)".
NetStatus failure(int error, const std::string &call)
{
    return NetStatus::failure(error, call + ": " + std::strerror(error) + " (errno " + std::to_string(error) + ")");
}

std::string addressText(int interfaceIndex, const IpAddress &address, int prefixLength)
{
    return address.toString() + "/" + std::to_string(prefixLength) + " dev " + std::to_string(interfaceIndex);
}

// The keys under which the kernel refuses a second route.
bool sameRouteSlot(const RouteRow &a, const RouteRow &b)
{
    // Gateway and interface are left out on purpose of the key: two default routes with metric 100
    // clash even on different links, while metrics 100 and 200 can stand side by side.
    return a.destination == b.destination && a.prefixLength == b.prefixLength && a.metric == b.metric
           && a.table == b.table;
}

}  // namespace

FakeNetworkConfig::FakeNetworkConfig(FakeJournal *journal) : m_journal(journal) {}

int FakeNetworkConfig::addLink(const std::string &name, bool isTun)
{
    std::lock_guard lock(m_mutex);
    // Counting up from 1 before use gives the first link index 2 and the next 3; a removed link's
    // index is not handed out again.
    const int index = ++m_nextIndex;
    m_links[name] = Link{index, isTun, !isTun};
    return index;
}

void FakeNetworkConfig::removeLink(const std::string &name)
{
    std::lock_guard lock(m_mutex);
    if (auto link = m_links.find(name); link != m_links.end()) {
        // Must come before the erase, which invalidates the iterator that holds the index.
        forgetLink(link->second.index);
        m_links.erase(link);
    }
}

void FakeNetworkConfig::seedRoute(const RouteRow &row)
{
    std::lock_guard lock(m_mutex);
    // Skips the link and duplicate checks, so a test can seed rows that addRoute() would refuse.
    m_routes.push_back(row);
}

void FakeNetworkConfig::failNext(Operation operation, std::vector<int> errorNumbers)
{
    std::lock_guard lock(m_mutex);
    auto &queue = m_failures[operation];
    // Appended, so a second script for the same operation starts after the first is used up.
    queue.insert(queue.end(), errorNumbers.begin(), errorNumbers.end());
}

std::vector<RouteRow> FakeNetworkConfig::routes() const
{
    std::lock_guard lock(m_mutex);
    return m_routes;
}

std::vector<FakeNetworkConfig::Address> FakeNetworkConfig::addresses() const
{
    std::lock_guard lock(m_mutex);
    return m_addresses;
}

std::vector<std::string> FakeNetworkConfig::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakeNetworkConfig::record(const std::string &call)
{
    m_calls.push_back(call);
    if (m_journal)
        m_journal->record("net: " + call);
}

// Each call uses up one entry, zeros included. After failNext(AddRoute, {EEXIST, 0, ENETDOWN}) the
// first addRoute() fails with EEXIST, the second goes through the normal checks and the third
// fails with ENETDOWN.
int FakeNetworkConfig::scriptedError(Operation operation)
{
    auto queue = m_failures.find(operation);
    if (queue == m_failures.end() || queue->second.empty())
        return 0;
    const int error = queue->second.front();
    queue->second.erase(queue->second.begin());
    return error;
}

// Links are keyed by name, so an index needs a scan. The pointer leads into m_links and must not
// be used after the link is erased or the lock released.
const FakeNetworkConfig::Link *FakeNetworkConfig::findLink(int interfaceIndex) const
{
    for (const auto &link : m_links) {
        if (link.second.index == interfaceIndex)
            return &link.second;
    }
    return nullptr;
}

void FakeNetworkConfig::forgetLink(int interfaceIndex)
{
    std::erase_if(m_addresses, [&](const Address &entry) { return entry.interfaceIndex == interfaceIndex; });
    std::erase_if(m_routes, [&](const RouteRow &row) { return row.interfaceIndex == interfaceIndex; });
}

std::optional<int> FakeNetworkConfig::linkIndex(const std::string &name)
{
    std::lock_guard lock(m_mutex);
    auto link = m_links.find(name);
    if (link == m_links.end())
        return std::nullopt;
    return link->second.index;
}

bool FakeNetworkConfig::isLinkUp(int interfaceIndex)
{
    std::lock_guard lock(m_mutex);
    const Link *link = findLink(interfaceIndex);
    // An unknown index reads as down, not as an error.
    return link && link->up;
}

NetStatus FakeNetworkConfig::setLinkUp(int interfaceIndex)
{
    std::lock_guard lock(m_mutex);
    const std::string call = "setLinkUp " + std::to_string(interfaceIndex);
    record(call);
    // Comes before the search, so a script can make the call fail for an existing link as well.
    if (const int error = scriptedError(Operation::SetLinkUp))
        return failure(error, call);
    for (auto &link : m_links) {
        if (link.second.index == interfaceIndex) {
            link.second.up = true;
            return NetStatus::success();
        }
    }
    return failure(ENODEV, call);
}

NetStatus FakeNetworkConfig::addAddress(int interfaceIndex, const IpAddress &address, int prefixLength)
{
    std::lock_guard lock(m_mutex);
    const std::string call = "addAddress " + addressText(interfaceIndex, address, prefixLength);
    record(call);
    if (const int error = scriptedError(Operation::AddAddress))
        return failure(error, call);
    if (!findLink(interfaceIndex))
        return failure(ENODEV, call);
    const Address entry{interfaceIndex, address, prefixLength};
    // Equality includes the prefix length, so one address with /24 and with /32 counts as two
    // entries on a link.
    if (std::find(m_addresses.begin(), m_addresses.end(), entry) != m_addresses.end())
        return failure(EEXIST, call);
    m_addresses.push_back(entry);
    return NetStatus::success();
}

NetStatus FakeNetworkConfig::deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength)
{
    std::lock_guard lock(m_mutex);
    const std::string call = "deleteAddress " + addressText(interfaceIndex, address, prefixLength);
    record(call);
    if (const int error = scriptedError(Operation::DeleteAddress))
        return failure(error, call);
    // All three fields must match; the right address with another prefix length is reported as not
    // there.
    if (std::erase(m_addresses, Address{interfaceIndex, address, prefixLength}) == 0)
        return failure(EADDRNOTAVAIL, call);
    return NetStatus::success();
}

void FakeNetworkConfig::confirmAddressesAfterLooks(int looks)
{
    std::lock_guard lock(m_mutex);
    m_looksBeforeConfirmation = looks;
}

bool FakeNetworkConfig::hasUsableAddress(int interfaceIndex, const IpAddress &address)
{
    std::lock_guard lock(m_mutex);
    const bool present = std::any_of(m_addresses.begin(), m_addresses.end(), [&](const Address &entry) {
        return entry.interfaceIndex == interfaceIndex && entry.address == address;
    });
    // Returns before counting, so looks made before the address is added do not bring it closer to
    // usable.
    if (!present)
        return false;
    // Counts looks per interface and address. With a threshold of 2 the first two looks give 1 and
    // 2 and answer false, and the third gives 3 > 2 and answers true; with 0 the first look
    // succeeds.
    return ++m_addressLooks[{interfaceIndex, address.toString()}] > m_looksBeforeConfirmation;
}

NetResult<std::vector<RouteRow>> FakeNetworkConfig::listRoutes(IpFamily family)
{
    std::lock_guard lock(m_mutex);
    // Reads can be scripted to fail too, though they leave no trace in calls().
    if (const int error = scriptedError(Operation::ListRoutes))
        return failure(error, family == IpFamily::V4 ? "read IPv4 routes" : "read IPv6 routes");
    std::vector<RouteRow> rows;
    std::copy_if(m_routes.begin(), m_routes.end(), std::back_inserter(rows),
                 [&](const RouteRow &row) { return row.family() == family; });
    return rows;
}

NetStatus FakeNetworkConfig::addRoute(const RouteRow &row)
{
    std::lock_guard lock(m_mutex);
    const std::string call = "addRoute " + row.toString();
    record(call);
    if (const int error = scriptedError(Operation::AddRoute))
        return failure(error, call);
    // The checks run in a fixed order: a missing link gives ENODEV, a link that is down ENETDOWN,
    // and a taken slot EEXIST, so a duplicate on a downed link reports ENETDOWN.
    const Link *link = findLink(row.interfaceIndex);
    if (!link)
        return failure(ENODEV, call);
    if (!link->up)
        return failure(ENETDOWN, call);
    if (std::any_of(m_routes.begin(), m_routes.end(), [&](const RouteRow &existing) { return sameRouteSlot(existing, row); }))
        return failure(EEXIST, call);
    m_routes.push_back(row);
    return NetStatus::success();
}

NetStatus FakeNetworkConfig::deleteRoute(const RouteRow &row)
{
    std::lock_guard lock(m_mutex);
    const std::string call = "deleteRoute " + row.toString();
    record(call);
    if (const int error = scriptedError(Operation::DeleteRoute))
        return failure(error, call);
    // Uses RouteRow's own equality rather than sameRouteSlot(), and removes the first match only,
    // so a row seeded twice takes two deletions.
    auto match = std::find(m_routes.begin(), m_routes.end(), row);
    if (match == m_routes.end())
        return failure(ESRCH, call);
    m_routes.erase(match);
    return NetStatus::success();
}

NetResult<bool> FakeNetworkConfig::removeStaleTunLink(const std::string &name)
{
    std::lock_guard lock(m_mutex);
    const std::string call = "removeStaleTunLink " + name;
    record(call);
    if (const int error = scriptedError(Operation::RemoveStaleTunLink))
        return failure(error, call);
    auto link = m_links.find(name);
    // A missing name and a physical link both give false, which is a successful result meaning
    // nothing was removed.
    if (link == m_links.end() || !link->second.isTun)
        return false;
    forgetLink(link->second.index);
    m_links.erase(link);
    return true;
}

}  // namespace marvu
