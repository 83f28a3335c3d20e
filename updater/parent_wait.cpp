/*
 * Finds the process by id, checks that it runs the host program, waits for it and terminates it
 * once the grace time is over. Each way out is a plain return, so the caller does not learn
 * whether the process has ended.
 */
#include "parent_wait.h"

#include "updater_log.h"

#include "platform/process_runner.h"
#include "platform/utf8_path.h"

#include <string>

namespace marvu {

void WaitForParent(ProcessRunner &runner, const UpdaterLog &log, std::int32_t processId,
                   const std::filesystem::path &hostProgram, const InstallerTimings &timings)
{
    // UpdaterOptions::processId gives 0 for an absent or non-numeric pid, so there is nobody to
    // wait for.
    if (processId == 0)
        return;
    const std::unique_ptr<Process> parent = runner.find(processId);
    if (!parent)
        return;

    std::error_code error;
    const std::filesystem::path expected = std::filesystem::weakly_canonical(hostProgram, error);
    const std::optional<std::filesystem::path> running = parent->executablePath();
    // A parent that has ended already (a zombie still has its id) needs no wait, whoever it was.
    if (!running && parent->waitForExit(std::chrono::milliseconds(0)))
        return;
    // Identity has to be proven before the terminate below, so an unreadable path or an unresolved
    // host path counts as a mismatch.
    if (!running || error || *running != expected) {
        log.WriteLogLine("pid " + std::to_string(processId) + " is not " + Utf8FromPath(hostProgram)
                         + "; not waiting for it");
        return;
    }

    if (parent->waitForExit(timings.parentGrace))
        return;
    log.WriteLogLine("parent didn't exit within grace; terminating");
    parent->terminate();
    parent->waitForExit(timings.afterTerminate);
}

}  // namespace marvu
