#include "hidden_process.h"

#include "tool_commands.h"
#include "updater_log.h"

#include <string>
#include <system_error>

namespace marvu {
namespace {

// A failed start is logged under the name of the system call that failed.
#ifdef _WIN32
constexpr std::string_view startCall = "CreateProcess";
#else
constexpr std::string_view startCall = "posix_spawn";
#endif

}  // namespace

ProcessOutcome RunHiddenProcess(ProcessRunner &runner, const UpdaterLog &log, const ProcessSpec &command,
                                std::chrono::milliseconds limit, std::chrono::milliseconds afterTerminate)
{
    log.WriteLogLine("exec: " + DisplayCommandLine(command));
    // A group of its own, so that a time-out also ends what the tool started (rsync runs as several).
    ProcessSpec inGroup = command;
    inGroup.ownProcessGroup = true;
    std::unique_ptr<Process> process;
    try {
        process = runner.start(inGroup);
    } catch (const std::system_error &error) {
        log.WriteLogLine(std::string(startCall) + " failed, err="
                         + std::to_string(static_cast<unsigned>(error.code().value())));
        return {};
    }

    ProcessOutcome outcome;
    outcome.started = true;
    bool unreadable = false;
    if (process->waitForExit(limit)) {
        const std::optional<int> exitCode = process->exitCode();
        unreadable = !exitCode;
        outcome.exitCode = exitCode ? static_cast<std::uint32_t>(*exitCode) : ProcessOutcome::kUnreadableExitCode;
    } else {
        log.WriteLogLine("timed out; terminating child");
        process->terminate();
        process->waitForExit(afterTerminate);
        outcome.timedOut = true;
    }
    log.WriteLogLine("exit_code=" + std::to_string(outcome.exitCode) + (outcome.timedOut ? " (TIMEOUT)" : "")
                     + (unreadable ? " (UNREADABLE)" : ""));
    return outcome;
}

}  // namespace marvu
