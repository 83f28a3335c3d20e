#pragma once

#include "platform/process_runner.h"

namespace marvu {

// Starts programs with posix_spawn: no search path, standard input from /dev/null, no descriptors
// beyond the three standard ones, default signal dispositions and an empty signal mask.
class LinuxProcessRunner final : public ProcessRunner {
public:
    std::unique_ptr<Process> start(const ProcessSpec &processSpec) override;
    void startDetached(const ProcessSpec &processSpec) override;
    std::unique_ptr<Process> find(int processId) override;
    std::vector<int> processIds() override;
};

}  // namespace marvu
