#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace marvu {

// One ordered record of the changes several fakes were asked to make, so a test can check the order
// across roles ("guard: disable" before "dns: revert marvu"). Safe to share between threads.
class FakeJournal {
public:
    void record(std::string entry);
    std::vector<std::string> entries() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

}  // namespace marvu
