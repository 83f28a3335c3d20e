/*
 * Finds processes by the executable behind their /proc link and ends them, first politely, then by
 * force. terminate() takes the ids from find() and hands each to terminateOne(), which opens a
 * pidfd, checks the executable again, signals and waits. The ids from find() are mere candidates,
 * since a process may end before its turn.
 */
#include "linux/proc_leftover_processes.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <system_error>

namespace marvu {

namespace {

int openPidfd(int pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool sendSignal(int pidfd, int signal)
{
    return syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

bool waitForExit(int pidfd, std::chrono::milliseconds timeout)
{
    pollfd entry{pidfd, POLLIN, 0};
    // A pidfd becomes readable when its process terminates, even if that is not our child. Timeout
    // (0) and error (-1) both count as not ended.
    return poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

// The executable a process was started from; a file deleted or replaced since keeps its old path.
std::optional<std::string> executableOf(int pid)
{
    std::error_code error;
    std::string target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
    // Fails when the process has ended or its link may not be read; such a process never matches.
    if (error)
        return std::nullopt;
    // The kernel appends this to the link of a removed file: "/opt/app (deleted)" becomes
    // "/opt/app".
    static const std::string deletedSuffix = " (deleted)";
    if (target.size() > deletedSuffix.size() && target.ends_with(deletedSuffix))
        target.resize(target.size() - deletedSuffix.size());
    return target;
}

std::optional<int> processIdOf(const std::filesystem::directory_entry &entry)
{
    const std::string name = entry.path().filename().string();
    // Skips entries such as "self" and "meminfo"; the digits-only check also keeps stoi from
    // throwing on text.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(name);
}

}  // namespace

ProcLeftoverProcesses::ProcLeftoverProcesses() : ProcLeftoverProcesses(Timeouts{}) {}

ProcLeftoverProcesses::ProcLeftoverProcesses(Timeouts timeouts) : m_timeouts(timeouts) {}

std::vector<int> ProcLeftoverProcesses::find(const std::string &executablePath)
{
    std::vector<int> matches;
    // The links hold absolute paths, so a relative one could not match.
    if (executablePath.empty() || executablePath.front() != '/')
        return matches;
    // Left out so that terminate() cannot end the calling process when it runs the same
    // executable.
    const int self = getpid();
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<int> pid = processIdOf(*entry);
        if (pid && *pid != self && executableOf(*pid) == executablePath)
            matches.push_back(*pid);
    }
    return matches;
}

bool ProcLeftoverProcesses::terminateOne(int pid, const std::string &executablePath) const
{
    const int pidfd = openPidfd(pid);
    if (pidfd < 0)
        return false;
    // Checked after the pidfd pins the process: if the id was reused before, this sees the new process.
    bool ended = false;
    if (executableOf(pid) == executablePath && sendSignal(pidfd, SIGTERM)) {
        ended = waitForExit(pidfd, m_timeouts.grace);
        if (!ended) {
            // The result is ignored because the process may have just exited by itself; the wait
            // below still sees that. With the default timeouts one process takes up to 1000 + 3000
            // ms.
            sendSignal(pidfd, SIGKILL);
            ended = waitForExit(pidfd, m_timeouts.killWait);
        }
    }
    close(pidfd);
    return ended;
}

int ProcLeftoverProcesses::terminate(const std::string &executablePath)
{
    int ended = 0;
    for (int pid : find(executablePath)) {
        // Counts processes seen to end, so the result can be lower than the number found.
        if (terminateOne(pid, executablePath))
            ++ended;
    }
    return ended;
}

std::unique_ptr<LeftoverProcesses> createSystemLeftoverProcesses()
{
    return std::make_unique<ProcLeftoverProcesses>();
}

}  // namespace marvu
