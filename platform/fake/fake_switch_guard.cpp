/*
 * Keeps the guard's up or down state and a list of calls in memory, both under one mutex. Raising
 * and lowering always succeed, and each call is also passed to the journal when there is one.
 */
#include "fake_switch_guard.h"

namespace marvu {

FakeSwitchGuard::FakeSwitchGuard(FakeJournal *journal) : m_journal(journal) {}

std::vector<std::string> FakeSwitchGuard::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

bool FakeSwitchGuard::isRaised() const
{
    std::lock_guard lock(m_mutex);
    return m_raised;
}

// The caller must hold m_mutex: it is not recursive, so locking it again here would deadlock.
void FakeSwitchGuard::record(const std::string &call)
{
    m_calls.push_back(call);
    if (m_journal)
        m_journal->record("switch guard: " + call);
}

PolicyResult FakeSwitchGuard::raise(const std::string &tunLinkName, const std::vector<IpAddress> &passing)
{
    std::lock_guard lock(m_mutex);
    std::string call = "raise " + tunLinkName;
    // Appended piecewise: GCC 12 at -O3 takes `" " + text` for an overlapping copy (-Wrestrict).
    for (const IpAddress &address : passing) {
        call += ' ';
        call += address.toString();
    }
    record(call);
    m_raised = true;
    return PolicyResult::done();
}

PolicyResult FakeSwitchGuard::lower()
{
    std::lock_guard lock(m_mutex);
    record("lower");
    m_raised = false;
    return PolicyResult::done();
}

}  // namespace marvu
