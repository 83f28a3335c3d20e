/*
 * Answers IPv4 look-ups from a preset table and keeps the names asked for, repeated and unknown
 * ones included. An optional hook runs before the table is read, so addresses it sets count for
 * that same look-up.
 */
#include "fake_host_resolver.h"

namespace marvu {

void FakeHostResolver::setAddresses(const std::string &host, std::vector<IpAddress> addresses)
{
    std::lock_guard lock(m_mutex);
    m_addresses[host] = std::move(addresses);
}

std::vector<std::string> FakeHostResolver::lookups() const
{
    std::lock_guard lock(m_mutex);
    return m_lookups;
}

void FakeHostResolver::setOnLookup(std::function<void()> onLookup)
{
    std::lock_guard lock(m_mutex);
    m_onLookup = std::move(onLookup);
}

std::vector<IpAddress> FakeHostResolver::resolveIpv4(const std::string &host)
{
    std::function<void()> onLookup;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the hook runs unlocked; calling setAddresses() from it would otherwise
        // deadlock.
        onLookup = m_onLookup;
    }
    if (onLookup)
        onLookup();
    std::lock_guard lock(m_mutex);
    m_lookups.push_back(host);
    const auto entry = m_addresses.find(host);
    return entry == m_addresses.end() ? std::vector<IpAddress>{} : entry->second;
}

}  // namespace marvu
