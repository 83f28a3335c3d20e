/*
 * Goes through the process ids the runner reports and ends those whose executable lies directly in
 * the install folder under a helper's name. Each match is logged, terminated and waited for before
 * the next id is looked at.
 */
#include "leftover_helpers.h"

#include "install_layout.h"
#include "updater_log.h"

#include "platform/process_runner.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <string>

namespace marvu {
namespace {

// Both parts must match exactly: with /opt/marvu as the folder, /opt/marvu/xray is a helper and
// /opt/marvu/data/xray is not.
bool isHelperOf(const std::filesystem::path &executable, const std::filesystem::path &installFolder)
{
    const std::vector<std::string> &names = HelperProgramNames();
    return executable.parent_path() == installFolder
        && std::find(names.begin(), names.end(), Utf8FromPath(executable.filename())) != names.end();
}

}  // namespace

void StopLeftoverHelpers(ProcessRunner &runner, const UpdaterLog &log, const std::filesystem::path &installFolder,
                         std::chrono::milliseconds limit)
{
    // isHelperOf compares paths literally, so links and dot parts in the given folder are resolved
    // first. If that fails, no process is touched.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(installFolder, error);
    if (error)
        return;
    for (const int processId : runner.processIds()) {
        const std::unique_ptr<Process> process = runner.find(processId);
        if (!process)
            continue;
        const std::optional<std::filesystem::path> executable = process->executablePath();
        if (!executable || !isHelperOf(*executable, folder))
            continue;
        log.WriteLogLine("stopping leftover " + executable->string() + " (pid " + std::to_string(processId) + ")");
        process->terminate();
        // The result is not looked at: a helper that outlasts the limit does not keep the loop
        // from the remaining ones.
        process->waitForExit(limit);
    }
}

}  // namespace marvu
