#include "linux_process_runner.h"

#include "linux_process.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include "pidfd_calls.h"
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

class SpawnSettings {
public:
    SpawnSettings(const ProcessSpec &spec, Session session)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);

        const std::string output = spec.outputFile.empty() ? std::string("/dev/null") : spec.outputFile.string();
        check(posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
        check(posix_spawn_file_actions_addopen(&m_actions, STDOUT_FILENO, output.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
        check(posix_spawn_file_actions_adddup2(&m_actions, STDOUT_FILENO, STDERR_FILENO));
        if (!spec.workingFolder.empty())
            check(posix_spawn_file_actions_addchdir_np(&m_actions, spec.workingFolder.c_str()));
        check(posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1));

        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (session == Session::Own)
            flags |= POSIX_SPAWN_SETSID;
        else if (spec.ownProcessGroup)
            flags |= POSIX_SPAWN_SETPGROUP;
        check(posix_spawnattr_setflags(&m_attributes, flags));
        check(posix_spawnattr_setpgroup(&m_attributes, 0));
        sigset_t signals;
        sigemptyset(&signals);
        check(posix_spawnattr_setsigmask(&m_attributes, &signals));
        sigfillset(&signals);
        sigdelset(&signals, SIGKILL);
        sigdelset(&signals, SIGSTOP);
        check(posix_spawnattr_setsigdefault(&m_attributes, &signals));
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    const posix_spawn_file_actions_t *actions() const { return &m_actions; }
    const posix_spawnattr_t *attributes() const { return &m_attributes; }

private:
    static void check(int result)
    {
        if (result != 0)
            throw std::system_error(result, std::generic_category(), "prepare posix_spawn");
    }

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

struct Spawned {
    pid_t processId;
    UniqueFd pidfd;
};

Spawned spawn(const ProcessSpec &spec, Session session)
{
    if (!spec.program.is_absolute())
        throw std::system_error(EINVAL, std::generic_category(),
                                "start " + spec.program.string() + " (not an absolute path)");

    const SpawnSettings settings(spec, session);
    std::vector<std::string> argumentTexts{spec.program.string()};
    argumentTexts.insert(argumentTexts.end(), spec.arguments.begin(), spec.arguments.end());
    std::vector<char *> argv;
    for (std::string &text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t processId = 0;
    const int result = ::posix_spawn(&processId, spec.program.c_str(), settings.actions(), settings.attributes(),
                                     argv.data(), environ);
    if (result != 0)
        throw std::system_error(result, std::generic_category(), "posix_spawn " + spec.program.string());

    // The child stays ours until reaped, so its id cannot have been reused yet.
    UniqueFd pidfd(::pidfd_open(processId, 0));
    if (!pidfd.valid()) {
        const int error = errno;
        ::kill(processId, SIGKILL);
        ::waitpid(processId, nullptr, 0);
        throw std::system_error(error, std::generic_category(), "pidfd_open for " + spec.program.string());
    }
    return {processId, std::move(pidfd)};
}

}  // namespace

std::unique_ptr<Process> LinuxProcessRunner::start(const ProcessSpec &spec)
{
    Spawned child = spawn(spec, Session::Inherited);
    return std::make_unique<LinuxProcess>(child.processId, std::move(child.pidfd), LinuxProcess::Relation::Child,
                                          spec.ownProcessGroup);
}

void LinuxProcessRunner::startDetached(const ProcessSpec &spec)
{
    ReapInBackground(spawn(spec, Session::Own).pidfd);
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
