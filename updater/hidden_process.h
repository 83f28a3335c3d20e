#pragma once

#include "platform/process_runner.h"

#include <chrono>
#include <cstdint>

namespace marvu {

class UpdaterLog;

struct ProcessOutcome {
    // Stands for an exit status that could not be read, so that it never reads as success.
    static constexpr std::uint32_t kUnreadableExitCode = 0xFFFFFFFF;

    bool started = false;
    bool timedOut = false;  // the limit passed and the process was terminated
    std::uint32_t exitCode = 0;  // stays 0 when the process did not start or timed out
};

// Runs an outside tool to its end in a process group of its own, at most for `limit` (then the whole
// group is terminated and given `afterTerminate` to go). Never fails as a call; logs "exec: …", a failed
// start, a time-out and "exit_code=…" (with " (UNREADABLE)" when the exit status could not be read).
ProcessOutcome RunHiddenProcess(ProcessRunner &runner, const UpdaterLog &log, const ProcessSpec &command,
                                std::chrono::milliseconds limit, std::chrono::milliseconds afterTerminate);

}  // namespace marvu
