#include "linux/system_tool.h"

#include "linux/child_spawn.h"
#include "linux/linux_process.h"
#include "linux/pidfd_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace marvu {

namespace {

// Error output kept for a message; a tool's complaint fits in far less.
constexpr std::size_t kErrorOutputLimit = 16 * 1024;

std::string trimmed(std::string text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text.substr(first);
}

// An anonymous in-memory file, so that neither the input nor the error output needs a path or a pipe
// that could fill up.
UniqueFd memoryFile(const char *name, const std::string &contents)
{
    UniqueFd file(::memfd_create(name, MFD_CLOEXEC));
    if (!file.valid())
        return file;
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t count = ::write(file.get(), contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return UniqueFd();
        written += static_cast<std::size_t>(count);
    }
    ::lseek(file.get(), 0, SEEK_SET);
    return file;
}

std::string readBack(int fd)
{
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    while (text.size() < kErrorOutputLimit) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

// Waits for the child's end and returns its wait status; the child is ours, so it is reaped here.
siginfo_t reap(int pidfd)
{
    siginfo_t info{};
    while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &info, WEXITED) != 0 && errno == EINTR) {
    }
    return info;
}

}  // namespace

std::string SystemTool::Outcome::describeFailure(const std::string &operation) const
{
    std::string text = operation + ": ";
    if (!started)
        return text + "could not be started";
    if (timedOut)
        return text + "timed out";
    text += exitCode < 0 ? std::string("crashed") : "exit code " + std::to_string(exitCode);
    if (!errorOutput.empty())
        text += ": " + errorOutput;
    return text;
}

SystemTool::SystemTool(std::string path, std::chrono::milliseconds timeout) : m_path(std::move(path)), m_timeout(timeout)
{
}

bool SystemTool::isPresent() const
{
    return !m_path.empty() && m_path.front() == '/' && access(m_path.c_str(), X_OK) == 0;
}

SystemTool::Outcome SystemTool::run(const std::vector<std::string> &arguments, const std::string &input) const
{
    Outcome outcome;
    if (!isPresent())
        return outcome;
    const UniqueFd inputFile = memoryFile("system-tool-input", input);
    const UniqueFd errorFile = memoryFile("system-tool-errors", {});
    if (!inputFile.valid() || !errorFile.valid())
        return outcome;

    SpawnFileActions files;
    posix_spawn_file_actions_adddup2(&files.actions, inputFile.get(), STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files.actions, errorFile.get(), STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&files.actions, STDERR_FILENO + 1);
    SpawnedChild child;
    try {
        // A group of its own: a terminal's Ctrl-C meant for the host must not cut a tool off half-way.
        child = spawnChild(m_path, arguments, files, SpawnSession::OwnGroup);
    } catch (const std::system_error &) {
        return outcome;
    }
    const UniqueFd &pidfd = child.pidfd;
    outcome.started = true;
    if (!PidfdSignalsExit(pidfd.get(), m_timeout)) {
        outcome.timedOut = true;
        // The whole group, so nothing the tool started outlives it; the id stays the group's until reaped.
        ::kill(-child.processId, SIGKILL);
        reap(pidfd.get());
        return outcome;
    }
    const siginfo_t status = reap(pidfd.get());
    if (status.si_code == CLD_EXITED)
        outcome.exitCode = status.si_status;
    outcome.errorOutput = trimmed(readBack(errorFile.get()));
    return outcome;
}

}  // namespace marvu
