/*
 * Imitates per-link DNS settings in memory. Setting and reverting first record the call, then
 * change m_servers if the preset result is ok, and return that result, so a refused call is still
 * visible in calls(). One mutex covers the result, the servers and the calls.
 */
#include "fake_dns_config.h"

namespace marvu {

FakeDnsConfig::FakeDnsConfig(FakeJournal *journal) : m_journal(journal) {}

void FakeDnsConfig::setResult(PolicyResult result)
{
    std::lock_guard lock(m_mutex);
    m_result = std::move(result);
}

std::optional<std::vector<IpAddress>> FakeDnsConfig::serversOf(const std::string &linkName) const
{
    std::lock_guard lock(m_mutex);
    auto entry = m_servers.find(linkName);
    // Nullopt means no servers are set for the link; a link set with an empty list gives an empty
    // vector instead.
    if (entry == m_servers.end())
        return std::nullopt;
    return entry->second;
}

std::vector<std::string> FakeDnsConfig::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// The caller must hold m_mutex. The journal takes its own lock inside, so the order is this mutex
// first, then the journal's.
void FakeDnsConfig::record(const std::string &call)
{
    m_calls.push_back(call);
    if (m_journal)
        m_journal->record("dns: " + call);
}

PolicyResult FakeDnsConfig::setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers)
{
    std::lock_guard lock(m_mutex);
    std::string call = "set " + linkName;
    // Appended piecewise: GCC 12 at -O3 takes `" " + text` for an overlapping copy (-Wrestrict).
    for (const IpAddress &server : servers) {
        call += ' ';
        call += server.toString();
    }
    record(call);
    if (m_result.ok())
        m_servers[linkName] = servers;
    return m_result;
}

PolicyResult FakeDnsConfig::revertLinkDns(const std::string &linkName)
{
    std::lock_guard lock(m_mutex);
    record("revert " + linkName);
    if (m_result.ok())
        m_servers.erase(linkName);
    return m_result;
}

}  // namespace marvu
