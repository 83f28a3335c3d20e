/*
 * Keeps pretend process ids under their executable path. Finding leaves them in place and is not
 * recorded, while terminating records the call and removes the whole list for that path.
 */
#include "fake_leftover_processes.h"

namespace marvu {

FakeLeftoverProcesses::FakeLeftoverProcesses(FakeJournal *journal) : m_journal(journal) {}

void FakeLeftoverProcesses::addProcess(const std::string &executablePath, int pid)
{
    std::lock_guard lock(m_mutex);
    m_processes[executablePath].push_back(pid);
}

std::vector<std::string> FakeLeftoverProcesses::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<int> FakeLeftoverProcesses::find(const std::string &executablePath)
{
    std::lock_guard lock(m_mutex);
    auto entry = m_processes.find(executablePath);
    return entry == m_processes.end() ? std::vector<int>{} : entry->second;
}

int FakeLeftoverProcesses::terminate(const std::string &executablePath)
{
    std::lock_guard lock(m_mutex);
    const std::string call = "terminate " + executablePath;
    // Recorded before the search, so a call that finds nothing shows up too.
    m_calls.push_back(call);
    if (m_journal)
        m_journal->record("leftovers: " + call);
    auto entry = m_processes.find(executablePath);
    if (entry == m_processes.end())
        return 0;
    // Counted before the erase: with ids 41 and 42 under the path the first call returns 2, and a
    // repeated call returns 0.
    const int ended = static_cast<int>(entry->second.size());
    m_processes.erase(entry);
    return ended;
}

}  // namespace marvu
