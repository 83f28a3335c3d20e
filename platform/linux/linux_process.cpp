/*
 * Waits for, signals and reaps a single process through its pidfd. A wait first learns of the end
 * by polling and then, for a child, collects the status, the only step that sets an exit code. The
 * ended and reaped marks go from false to true and never back, which makes repeated waits cheap
 * and decides how a signal is delivered.
 */
#include "linux_process.h"

#include "pidfd_calls.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace marvu {
namespace {

constexpr std::string_view deletedSuffix = " (deleted)";

// A normal exit with 3 gives 3; death by SIGKILL, signal 9, gives 137, as shells report it.
int exitCodeOf(const siginfo_t &info)
{
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

std::optional<std::string> readLink(const std::string &link)
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        // readlink cuts a long target silently, so a completely filled buffer may be incomplete
        // and is retried at twice the size.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

bool PidfdSignalsExit(int pidfd, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watch{pidfd, POLLIN, 0};
        // The remaining time is worked out anew after each interruption, so signals do not prolong
        // the wait. It is clamped to 0 because poll takes a negative timeout as endless.
        const int ready = ::poll(&watch, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

void ReapInBackground(UniqueFd pidfd)
{
    try {
        // The thread owns the descriptor, so it stays open for waitid and closes when the thread
        // finishes.
        std::thread([fd = std::move(pidfd)] {
            siginfo_t info{};
            while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd.get()), &info, WEXITED) != 0
                   && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error &) {
        // Without a thread the child stays a zombie until we exit; that is all it costs.
    }
}

LinuxProcess::LinuxProcess(int processId, UniqueFd pidfd, Relation relation, bool leadsGroup)
    : m_processId(processId), m_pidfd(std::move(pidfd)), m_relation(relation), m_leadsGroup(leadsGroup)
{
}

LinuxProcess::~LinuxProcess()
{
    if (m_relation == Relation::Child && !m_reaped)
        ReapInBackground(std::move(m_pidfd));
}

int LinuxProcess::id() const
{
    return m_processId;
}

bool LinuxProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (!m_ended) {
        if (!PidfdSignalsExit(m_pidfd.get(), limit))
            return false;
        m_ended = true;
    }
    if (m_relation == Relation::Child && !m_reaped)
        reap();
    return true;
}

void LinuxProcess::reap()
{
    siginfo_t info{};
    int result;
    do {
        result = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_pidfd.get()), &info, WEXITED);
    } while (result != 0 && errno == EINTR);
    // Set even when waitid fails, so no second attempt is made; the exit code then stays empty.
    m_reaped = true;
    if (result == 0)
        m_exitCode = exitCodeOf(info);
}

std::optional<int> LinuxProcess::exitCode() const
{
    return m_exitCode;
}

bool LinuxProcess::requestStop()
{
    return signal(SIGTERM);
}

bool LinuxProcess::terminate()
{
    return signal(SIGKILL);
}

bool LinuxProcess::signal(int signalNumber)
{
    // The group id is the leader's id, which stays ours only until the leader is reaped.
    if (m_leadsGroup && !m_reaped)
        return ::kill(-m_processId, signalNumber) == 0;
    return ::pidfd_send_signal(m_pidfd.get(), signalNumber, nullptr, 0) == 0;
}

std::optional<std::filesystem::path> LinuxProcess::executablePath() const
{
    // The link is read before the liveness check; in the reverse order an exit between the two
    // would go unnoticed.
    std::optional<std::string> path = readLink("/proc/" + std::to_string(m_processId) + "/exe");
    // Only while the process is still alive can the id not have passed to another process.
    if (!path || PidfdSignalsExit(m_pidfd.get(), std::chrono::milliseconds(0)))
        return std::nullopt;
    // The kernel adds this suffix once the running file has been unlinked: "/opt/app (deleted)"
    // becomes "/opt/app".
    if (path->ends_with(deletedSuffix))
        path->resize(path->size() - deletedSuffix.size());
    return std::filesystem::path(*path);
}

}  // namespace marvu
