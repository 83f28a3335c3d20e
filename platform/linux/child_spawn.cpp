/*
 * Starts a program with posix_spawn and hands it back as a process id paired with a pidfd, so
 * later signals and waits can go through a handle tied to that one process. The attributes are
 * built first, then the argument vector, then the spawn, and the pidfd is opened last, while the
 * unreaped child still holds its id. Failures on the way leave as std::system_error, with no child
 * left running.
 */
#include "linux/child_spawn.h"

#include "linux/pidfd_calls.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>

extern char **environ;

namespace marvu {
namespace {

struct SpawnAttributes {
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    posix_spawnattr_t attributes;
};

// Default signal handling and an empty mask, whatever the caller has; a session or group on request.
void describeProcess(posix_spawnattr_t &attributes, SpawnSession session)
{
    // OwnSession needs no SETPGROUP, because the leader of a new session also leads a new process
    // group.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (session == SpawnSession::OwnSession)
        flags |= POSIX_SPAWN_SETSID;
    else if (session == SpawnSession::OwnGroup)
        flags |= POSIX_SPAWN_SETPGROUP;
    checkSpawnSetup(posix_spawnattr_setflags(&attributes, flags));
    // Group 0 means a group named after the child's own id. The value counts only when the
    // SETPGROUP flag is set, so it can be stored in every case.
    checkSpawnSetup(posix_spawnattr_setpgroup(&attributes, 0));
    sigset_t signals;
    sigemptyset(&signals);
    checkSpawnSetup(posix_spawnattr_setsigmask(&attributes, &signals));
    // Signals the caller ignores would stay ignored across exec, so they are put back to default.
    // SIGKILL and SIGSTOP are left out because their action cannot be changed.
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    checkSpawnSetup(posix_spawnattr_setsigdefault(&attributes, &signals));
}

}  // namespace

// The posix_spawn family returns its error number instead of setting errno, so the result itself
// becomes the error code.
void checkSpawnSetup(int result)
{
    if (result != 0)
        throw std::system_error(result, std::generic_category(), "prepare posix_spawn");
}

SpawnedChild spawnChild(const std::string &program, const std::vector<std::string> &arguments,
                        const SpawnFileActions &files, SpawnSession session)
{
    SpawnAttributes process;
    describeProcess(process.attributes, session);
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    // argv takes writable pointers into argumentTexts, so they are collected only once that vector
    // is complete: growing it could move the strings. One argument "-v" gives three entries: the
    // program, "-v" and the closing null.
    std::vector<char *> argv;
    for (std::string &text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t processId = 0;
    const int result = ::posix_spawn(&processId, program.c_str(), &files.actions, &process.attributes, argv.data(),
                                     environ);
    if (result != 0)
        throw std::system_error(result, std::generic_category(), "posix_spawn " + program);

    // The child stays ours until reaped, so its id cannot have been reused yet.
    UniqueFd pidfd(::pidfd_open(processId, 0));
    if (!pidfd.valid()) {
        // errno is saved before kill and waitpid can overwrite it. The child is killed and reaped
        // here because the caller gets no handle to do so.
        const int error = errno;
        ::kill(processId, SIGKILL);
        ::waitpid(processId, nullptr, 0);
        throw std::system_error(error, std::generic_category(), "pidfd_open for " + program);
    }
    return {processId, std::move(pidfd)};
}

}  // namespace marvu
