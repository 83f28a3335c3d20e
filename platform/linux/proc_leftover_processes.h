#pragma once

#include "platform/leftover_processes.h"

#include <chrono>

namespace marvu {

// LeftoverProcesses from the /proc/<pid>/exe links. Signals go through a pidfd opened before the
// executable is checked, so a process id reused meanwhile is never signalled.
class ProcLeftoverProcesses final : public LeftoverProcesses {
public:
    struct Timeouts {
        std::chrono::milliseconds grace{1000};     // after SIGTERM
        std::chrono::milliseconds killWait{3000};  // after SIGKILL
    };

    ProcLeftoverProcesses();
    explicit ProcLeftoverProcesses(Timeouts timeouts);

    std::vector<int> find(const std::string &executablePath) override;
    int terminate(const std::string &executablePath) override;

private:
    bool terminateOne(int pid, const std::string &executablePath) const;

    Timeouts m_timeouts;
};

}  // namespace marvu
