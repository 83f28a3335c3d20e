/*
 * Starts programs and finds running ones, handing both out as pidfd-based process objects. A start
 * describes the child's files, spawns it and wraps the result as a child to be reaped; a detached
 * start gives only the pidfd to the background reaper. A process found by id is foreign: it can be
 * waited for and signalled, but yields no exit code.
 */
#include "linux_process_runner.h"

#include "linux/child_spawn.h"
#include "linux_process.h"
#include "pidfd_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace marvu {
namespace {

// Standard input from /dev/null, output and error to the output file (or /dev/null), nothing else open.
void describeFiles(posix_spawn_file_actions_t &actions, const ProcessSpec &processSpec)
{
    const std::string output = processSpec.outputFile.empty() ? std::string("/dev/null") : processSpec.outputFile.string();
    checkSpawnSetup(posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    // Earlier output is discarded, a link as the last path component makes the open fail, and a
    // new file is accessible to its owner only.
    checkSpawnSetup(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    // Both streams share one open file and its offset, so they do not overwrite each other.
    checkSpawnSetup(posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO));
    // The actions run in the order added, so a relative output path is resolved before the folder
    // changes.
    if (!processSpec.workingFolder.empty())
        checkSpawnSetup(posix_spawn_file_actions_addchdir_np(&actions, processSpec.workingFolder.c_str()));
    checkSpawnSetup(posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1));
}

SpawnedChild spawn(const ProcessSpec &processSpec, SpawnSession session)
{
    if (!processSpec.program.is_absolute())
        throw std::system_error(EINVAL, std::generic_category(),
                                "start " + processSpec.program.string() + " (not an absolute path)");
    SpawnFileActions files;
    describeFiles(files.actions, processSpec);
    return spawnChild(processSpec.program.string(), processSpec.arguments, files, session);
}

}  // namespace

std::unique_ptr<Process> LinuxProcessRunner::start(const ProcessSpec &processSpec)
{
    SpawnedChild child =
        spawn(processSpec, processSpec.ownProcessGroup ? SpawnSession::OwnGroup : SpawnSession::Inherited);
    // With its own group the child is the leader, and stop requests reach the whole group.
    return std::make_unique<LinuxProcess>(child.processId, std::move(child.pidfd), LinuxProcess::Relation::Child,
                                          processSpec.ownProcessGroup);
}

void LinuxProcessRunner::startDetached(const ProcessSpec &processSpec)
{
    ReapInBackground(spawn(processSpec, SpawnSession::OwnSession).pidfd);
}

std::unique_ptr<Process> LinuxProcessRunner::find(int processId)
{
    if (processId <= 0)
        return nullptr;
    UniqueFd pidfd(::pidfd_open(processId, 0));
    if (!pidfd.valid())
        return nullptr;
    return std::make_unique<LinuxProcess>(processId, std::move(pidfd), LinuxProcess::Relation::Foreign, false);
}

std::vector<int> LinuxProcessRunner::processIds()
{
    std::vector<int> ids;
    std::error_code error;
    // If /proc cannot be opened the loop has no entries and the list is empty.
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Process folders have purely numeric names; entries such as "self" are skipped.
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            ids.push_back(std::stoi(name));
    }
    return ids;
}

std::unique_ptr<ProcessRunner> CreateSystemProcessRunner()
{
    return std::make_unique<LinuxProcessRunner>();
}

}  // namespace marvu
