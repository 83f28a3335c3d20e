/*
 * Imitates the IPv6 guard as a single flag. Enabling and disabling record the call first and then
 * move the flag if the preset result is ok, so after a failure isEnabled() still gives the earlier
 * state.
 */
#include "fake_ipv6_leak_guard.h"

namespace marvu {

FakeIpv6LeakGuard::FakeIpv6LeakGuard(FakeJournal *journal) : m_journal(journal) {}

void FakeIpv6LeakGuard::setResult(PolicyResult result)
{
    std::lock_guard lock(m_mutex);
    m_result = std::move(result);
}

std::vector<std::string> FakeIpv6LeakGuard::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Expects m_mutex to be held, as locking it again here would deadlock.
void FakeIpv6LeakGuard::record(const std::string &call)
{
    m_calls.push_back(call);
    if (m_journal)
        m_journal->record("guard: " + call);
}

PolicyResult FakeIpv6LeakGuard::enable(const std::string &tunLinkName)
{
    std::lock_guard lock(m_mutex);
    record("enable " + tunLinkName);
    if (m_result.ok())
        m_enabled = true;
    return m_result;
}

PolicyResult FakeIpv6LeakGuard::disable()
{
    std::lock_guard lock(m_mutex);
    record("disable");
    if (m_result.ok())
        m_enabled = false;
    return m_result;
}

bool FakeIpv6LeakGuard::isEnabled()
{
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

}  // namespace marvu
