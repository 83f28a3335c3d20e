#pragma once

#include "installer_timings.h"

#include <cstdint>
#include <filesystem>

namespace marvu {

class ProcessRunner;
class UpdaterLog;

// Waits for the host that started the installer to end, and ends it when it outlives the grace time.
// Only a process that runs `hostProgram` is waited for or terminated: an id that has passed to an
// unrelated process leaves that process alone. Returns whatever the wait achieved.
void WaitForParent(ProcessRunner &runner, const UpdaterLog &log, std::int32_t processId,
                   const std::filesystem::path &hostProgram, const InstallerTimings &timings);

}  // namespace marvu
