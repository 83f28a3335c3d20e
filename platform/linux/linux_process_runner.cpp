#include "linux_process_runner.h"

#include "linux_process.h"
#include "pidfd_calls.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

extern char **environ;

namespace marvu {
namespace {

enum class Session { Inherited, Own };

void check(int result)
{
    if (result != 0)
        throw std::system_error(result, std::generic_category(), "prepare posix_spawn");
}

struct FileActions {
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;
    posix_spawn_file_actions_t actions;
};

struct Attributes {
    Attributes() { posix_spawnattr_init(&attributes); }
    ~Attributes() { posix_spawnattr_destroy(&attributes); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
    posix_spawnattr_t attributes;
};

// Standard input from /dev/null, output and error to the output file (or /dev/null), nothing else open.
void describeFiles(posix_spawn_file_actions_t &actions, const ProcessSpec &processSpec)
{
    const std::string output = processSpec.outputFile.empty() ? std::string("/dev/null") : processSpec.outputFile.string();
    check(posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    check(posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO));
    if (!processSpec.workingFolder.empty())
        check(posix_spawn_file_actions_addchdir_np(&actions, processSpec.workingFolder.c_str()));
    check(posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1));
}

// Default signal handling and an empty mask, whatever the caller has; a session or group on request.
void describeProcess(posix_spawnattr_t &attributes, const ProcessSpec &processSpec, Session session)
{
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (session == Session::Own)
        flags |= POSIX_SPAWN_SETSID;
    else if (processSpec.ownProcessGroup)
        flags |= POSIX_SPAWN_SETPGROUP;
    check(posix_spawnattr_setflags(&attributes, flags));
    check(posix_spawnattr_setpgroup(&attributes, 0));
    sigset_t signals;
    sigemptyset(&signals);
    check(posix_spawnattr_setsigmask(&attributes, &signals));
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    check(posix_spawnattr_setsigdefault(&attributes, &signals));
}

struct Spawned {
    pid_t processId;
    UniqueFd pidfd;
};

Spawned spawn(const ProcessSpec &processSpec, Session session)
{
    if (!processSpec.program.is_absolute())
        throw std::system_error(EINVAL, std::generic_category(),
                                "start " + processSpec.program.string() + " (not an absolute path)");

    FileActions files;
    describeFiles(files.actions, processSpec);
    Attributes process;
    describeProcess(process.attributes, processSpec, session);
    std::vector<std::string> argumentTexts{processSpec.program.string()};
    argumentTexts.insert(argumentTexts.end(), processSpec.arguments.begin(), processSpec.arguments.end());
    std::vector<char *> argv;
    for (std::string &text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t processId = 0;
    const int result = ::posix_spawn(&processId, processSpec.program.c_str(), &files.actions, &process.attributes,
                                     argv.data(), environ);
    if (result != 0)
        throw std::system_error(result, std::generic_category(), "posix_spawn " + processSpec.program.string());

    // The child stays ours until reaped, so its id cannot have been reused yet.
    UniqueFd pidfd(::pidfd_open(processId, 0));
    if (!pidfd.valid()) {
        const int error = errno;
        ::kill(processId, SIGKILL);
        ::waitpid(processId, nullptr, 0);
        throw std::system_error(error, std::generic_category(), "pidfd_open for " + processSpec.program.string());
    }
    return {processId, std::move(pidfd)};
}

}  // namespace

std::unique_ptr<Process> LinuxProcessRunner::start(const ProcessSpec &processSpec)
{
    Spawned child = spawn(processSpec, Session::Inherited);
    return std::make_unique<LinuxProcess>(child.processId, std::move(child.pidfd), LinuxProcess::Relation::Child,
                                          processSpec.ownProcessGroup);
}

void LinuxProcessRunner::startDetached(const ProcessSpec &processSpec)
{
    ReapInBackground(spawn(processSpec, Session::Own).pidfd);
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
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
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
