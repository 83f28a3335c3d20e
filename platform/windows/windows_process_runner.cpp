/*
 * Starts, finds and lists processes through Win32. start() opens the standard streams, names them
 * as the handles to inherit, creates the child and moves its process and job handles into the
 * returned WindowsProcess. startDetached() keeps no handle, so nothing here can wait for or stop
 * that process later. A start that fails throws, whereas find() answers null and processIds() an
 * empty list when the system refuses.
 */
#include "windows/windows_process_runner.h"

#include "platform/command_line_quoting.h"
#include "platform/utf8_path.h"

#include "windows/wide_text.h"
#include "windows/win32_error.h"
#include "windows/windows_process.h"

#include <tlhelp32.h>

#include <system_error>

namespace marvu {
namespace {

// The program's path leads the line, because a child takes the first item for its own name; the
// arguments are UTF-8 and are widened one by one.
std::wstring commandLineOf(const ProcessSpec &processSpec)
{
    std::vector<std::wstring> arguments;
    for (const std::string &argument : processSpec.arguments)
        arguments.push_back(Utf8ToWide(argument));
    return BuildCommandLine(processSpec.program.wstring(), arguments);
}

// Runs before any handle is opened or file created. A path without a drive, such as \tools\a.exe,
// is not absolute on Windows and is refused too.
void requireAbsoluteProgram(const ProcessSpec &processSpec)
{
    if (!processSpec.program.is_absolute())
        throw std::system_error(ERROR_INVALID_PARAMETER, std::system_category(),
                                "start " + Utf8FromPath(processSpec.program) + " (not an absolute path)");
}

// Null lets the child start in the caller's current folder. Otherwise the pointer leads into
// processSpec and holds only as long as that does.
const wchar_t *workingFolderOf(const ProcessSpec &processSpec)
{
    return processSpec.workingFolder.empty() ? nullptr : processSpec.workingFolder.c_str();
}

UniqueHandle openInheritable(const std::filesystem::path &file, DWORD access, DWORD disposition)
{
    // TRUE makes the handle inheritable; CreateProcessW rejects a handle list that names one that
    // is not.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Sharing lets others read the output file while the child writes it. Deletion is not shared,
    // so the file cannot be deleted or renamed while the handle is open.
    UniqueHandle handle(::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                      disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid())
        throw lastWin32Error("open", file);
    return handle;
}

// The attribute list that limits what the child inherits to the handles named.
class InheritedHandles {
public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : m_handles(std::move(handles))
    {
        // The first call is expected to fail: it only reports how many bytes a list with one
        // attribute needs. The second call sets up the list in storage of that size.
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage.resize(size);
        if (!::InitializeProcThreadAttributeList(list(), 1, 0, &size))
            throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "prepare start");
        // The list keeps a pointer to the handle array, not a copy, so m_handles must stay
        // unchanged until the process has been created.
        if (!::UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, m_handles.data(),
                                         m_handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
            ::DeleteProcThreadAttributeList(list());
            throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "prepare start");
        }
    }
    ~InheritedHandles() { ::DeleteProcThreadAttributeList(list()); }
    // A copy would carry the same list contents and both destructors would delete them.
    InheritedHandles(const InheritedHandles &) = delete;
    InheritedHandles &operator=(const InheritedHandles &) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data()); }

private:
    std::vector<HANDLE> m_handles;
    std::vector<char> m_storage;
};

}  // namespace

std::unique_ptr<Process> WindowsProcessRunner::start(const ProcessSpec &processSpec)
{
    requireAbsoluteProgram(processSpec);
    // These handles need to stay open only until the child exists, as it then has its own; they
    // close when start() returns or throws.
    const UniqueHandle input = openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const UniqueHandle output = processSpec.outputFile.empty()
        ? openInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING)
        : openInheritable(processSpec.outputFile, GENERIC_WRITE, CREATE_ALWAYS);
    InheritedHandles inherited({input.get(), output.get()});

    STARTUPINFOEXW startup{};
    // The size of the extended structure, matching EXTENDED_STARTUPINFO_PRESENT below; without
    // that pair the attribute list would not be used.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = output.get();
    // Output and error share one handle and so one file position: their text interleaves instead
    // of overwriting each other.
    startup.StartupInfo.hStdError = output.get();
    startup.lpAttributeList = inherited.list();
    DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED;
    // The new group takes the child's process id as its own id, the one requestStop() sends its
    // break to.
    if (processSpec.ownProcessGroup)
        flags |= CREATE_NEW_PROCESS_GROUP;

    // CreateProcessW may write into the command line, so it gets a buffer of its own rather than a
    // constant string.
    std::wstring commandLine = commandLineOf(processSpec);
    PROCESS_INFORMATION started{};
    // Inheritance must be on (TRUE) for the handle list to work; the list then narrows it. The
    // null environment passes on the caller's.
    if (!::CreateProcessW(processSpec.program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                          workingFolderOf(processSpec), &startup.StartupInfo, &started))
        throw lastWin32Error("start", processSpec.program);
    UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);

    // Without a job (a system that refuses nested jobs) a termination reaches the child alone.
    UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    // An empty job must not be kept: ending it would succeed, and terminate() would report success
    // with the child still running.
    if (job.valid() && !::AssignProcessToJobObject(job.get(), process.get()))
        job.reset();
    ::ResumeThread(thread.get());
    return std::make_unique<WindowsProcess>(std::move(process), std::move(job), WindowsProcess::Relation::Child,
                                            processSpec.ownProcessGroup);
}

// The new process inherits no handles and joins no job made here. Closing both returned handles
// does not end it; it only gives up the means to follow it.
void WindowsProcessRunner::startDetached(const ProcessSpec &processSpec)
{
    requireAbsoluteProgram(processSpec);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = commandLineOf(processSpec);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(processSpec.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr,
                          workingFolderOf(processSpec), &startup, &started))
        throw lastWin32Error("start", processSpec.program);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
}

std::unique_ptr<Process> WindowsProcessRunner::find(int processId)
{
    // Id 0 belongs to the system's idle process, which cannot be opened.
    if (processId <= 0)
        return nullptr;
    // The three rights serve the wait, the termination and the query of the executable's path, in
    // that order.
    UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                       static_cast<DWORD>(processId)));
    if (!process.valid())
        return nullptr;
    // With no job and no group led, terminate() ends this process alone and requestStop() always
    // returns false.
    return std::make_unique<WindowsProcess>(std::move(process), UniqueHandle(), WindowsProcess::Relation::Foreign,
                                            false);
}

std::vector<int> WindowsProcessRunner::processIds()
{
    std::vector<int> ids;
    const UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return ids;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (bool more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
        ids.push_back(static_cast<int>(entry.th32ProcessID));
    return ids;
}

std::unique_ptr<ProcessRunner> CreateSystemProcessRunner()
{
    return std::make_unique<WindowsProcessRunner>();
}

}  // namespace marvu
