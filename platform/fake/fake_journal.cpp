/*
 * Collects entries in the order they arrive, under a mutex; readers get a copy that later records
 * do not change.
 */
#include "fake_journal.h"

namespace marvu {

void FakeJournal::record(std::string entry)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(entry));
}

std::vector<std::string> FakeJournal::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

void FakeJournal::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

}  // namespace marvu
