/*
 * Waits for, stops and inspects one process through a handle it holds from construction on.
 * requestStop(), terminate() and executablePath() first ask hasEnded(), a wait of zero length on
 * that handle, and give up if the process is gone. A polite stop travels as a console break, for
 * which the calling process leaves its own console for a moment. The exit code is kept only when
 * waitForExit() sees a child end; exitCode() returns what was kept and asks the system nothing.
 */
#include "windows/windows_process.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace marvu {
namespace {

constexpr UINT terminatedChildExitCode = 1;
constexpr UINT terminatedForeignExitCode = 0;

// A negative limit becomes 0, a mere poll. 50 days are 4,320,000,000 ms, more than a DWORD holds;
// they become 4,294,967,294 ms instead of wrapping round to about seven hours.
DWORD waitMilliseconds(std::chrono::milliseconds limit)
{
    // INFINITE is one more than the longest finite wait.
    return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INFINITE - 1));
}

// A console break reaches a process group only from a process attached to the group's console, and the
// calling process holds at most one console; one break at a time.
std::mutex consoleBreakMutex;

bool sendConsoleBreak(DWORD processId)
{
    const std::lock_guard lock(consoleBreakMutex);
    const bool hadConsole = ::GetConsoleWindow() != nullptr;
    ::FreeConsole();
    bool sent = false;
    if (::AttachConsole(processId)) {
        ::SetConsoleCtrlHandler(nullptr, TRUE);
        // A group's id is the id of the process that leads it, which is why requestStop() refuses
        // a process that leads none.
        sent = ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, processId);
        ::FreeConsole();
        ::SetConsoleCtrlHandler(nullptr, FALSE);
    }
    if (hadConsole)
        ::AttachConsole(ATTACH_PARENT_PROCESS);
    return sent;
}

}  // namespace

WindowsProcess::WindowsProcess(UniqueHandle process, UniqueHandle job, Relation relation, bool leadsGroup)
    : m_process(std::move(process)), m_job(std::move(job)), m_relation(relation), m_leadsGroup(leadsGroup)
{
}

int WindowsProcess::id() const
{
    return static_cast<int>(::GetProcessId(m_process.get()));
}

bool WindowsProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (::WaitForSingleObject(m_process.get(), waitMilliseconds(limit)) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    // Read only after the wait succeeded, when the code is final; for a foreign process exitCode()
    // stays empty.
    if (m_relation == Relation::Child && ::GetExitCodeProcess(m_process.get(), &code))
        m_exitCode = static_cast<int>(code);
    return true;
}

std::optional<int> WindowsProcess::exitCode() const
{
    return m_exitCode;
}

bool WindowsProcess::requestStop()
{
    if (hasEnded() || !m_leadsGroup)
        return false;
    return sendConsoleBreak(::GetProcessId(m_process.get()));
}

bool WindowsProcess::terminate()
{
    if (hasEnded())
        return false;
    if (m_relation == Relation::Foreign)
        return ::TerminateProcess(m_process.get(), terminatedForeignExitCode);
    // Without a job, or when ending the job fails, the child alone is ended below.
    if (m_job.valid() && ::TerminateJobObject(m_job.get(), terminatedChildExitCode))
        return true;
    return ::TerminateProcess(m_process.get(), terminatedChildExitCode);
}

std::optional<std::filesystem::path> WindowsProcess::executablePath() const
{
    if (hasEnded())
        return std::nullopt;
    std::vector<wchar_t> buffer(32768);
    DWORD size = static_cast<DWORD>(buffer.size());
    // On success size has become the length without the terminating zero.
    if (!::QueryFullProcessImageNameW(m_process.get(), 0, buffer.data(), &size))
        return std::nullopt;
    return std::filesystem::path(std::wstring(buffer.data(), size));
}

bool WindowsProcess::hasEnded() const
{
    return ::WaitForSingleObject(m_process.get(), 0) == WAIT_OBJECT_0;
}

}  // namespace marvu
