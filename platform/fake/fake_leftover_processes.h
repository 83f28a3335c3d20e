#pragma once

#include "fake_journal.h"
#include "platform/leftover_processes.h"

#include <map>
#include <mutex>

namespace marvu {

// Pretend processes by executable path; terminate ends them all and records "leftovers: terminate <path>".
class FakeLeftoverProcesses final : public LeftoverProcesses {
public:
    explicit FakeLeftoverProcesses(FakeJournal *journal = nullptr);

    void addProcess(const std::string &executablePath, int pid);
    std::vector<std::string> calls() const;

    std::vector<int> find(const std::string &executablePath) override;
    int terminate(const std::string &executablePath) override;

private:
    FakeJournal *m_journal;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<int>> m_processes;
    std::vector<std::string> m_calls;
};

}  // namespace marvu
