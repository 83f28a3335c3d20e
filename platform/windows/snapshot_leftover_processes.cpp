/*
 * Finds the running processes started from a given executable, leaving out the calling one, and
 * can end them. Both operations go through forEachMatch, which takes a process snapshot, narrows
 * it by file name and confirms the full image path before it hands over an open handle. Windows is
 * reached through the function pointers in m_calls, which the default constructor fills with the
 * real calls.
 */
#include "windows/snapshot_leftover_processes.h"

#include "windows/wide_text.h"

#include <cwctype>

namespace marvu {

namespace {

// The image path's longest form the query reads.
constexpr DWORD kImagePathCharacters = MAX_PATH;

// Brings both sides of a comparison to one form: C:/App/Tool.EXE becomes c:\app\tool.exe.
// isAbsolute and fileNameOf look for backslashes only, so paths go through here first.
std::wstring comparable(std::wstring path)
{
    for (wchar_t &c : path)
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    return path;
}

// "C:\..." or "\\server\..."
bool isAbsolute(const std::wstring &path)
{
    return (path.size() > 2 && path[1] == L':' && path[2] == L'\\') || path.starts_with(L"\\\\");
}

std::wstring fileNameOf(const std::wstring &path)
{
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // the name.
    return path.substr(path.find_last_of(L'\\') + 1);
}

}  // namespace

SnapshotLeftoverProcesses::Calls SnapshotLeftoverProcesses::Calls::system()
{
    return {&::CreateToolhelp32Snapshot,
            &::Process32FirstW,
            &::Process32NextW,
            &::OpenProcess,
            &::QueryFullProcessImageNameW,
            &::TerminateProcess,
            &::WaitForSingleObject,
            &::CloseHandle,
            &::GetCurrentProcessId};
}

SnapshotLeftoverProcesses::SnapshotLeftoverProcesses() : SnapshotLeftoverProcesses(Calls::system()) {}

SnapshotLeftoverProcesses::SnapshotLeftoverProcesses(Calls calls) : m_calls(calls) {}

template <typename Visit>
void SnapshotLeftoverProcesses::forEachMatch(const std::string &executablePath, Visit visit)
{
    const std::wstring wanted = comparable(Utf8ToWide(executablePath));
    // A relative path could never equal a full image path, so nothing matches.
    if (!isAbsolute(wanted))
        return;
    const std::wstring wantedName = fileNameOf(wanted);
    const HANDLE snapshot = m_calls.createSnapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    const DWORD self = m_calls.currentProcessId();
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = m_calls.processFirst(snapshot, &entry); more; more = m_calls.processNext(snapshot, &entry)) {
        // A snapshot entry has the file name but no folder, so this is a cheap filter that saves
        // opening every process.
        if (entry.th32ProcessID == self || comparable(entry.szExeFile) != wantedName)
            continue;
        // The rights cover what terminate needs: ending, reading the path and waiting. A process
        // that does not grant them is skipped, in find as well.
        const HANDLE process = m_calls.openProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE,
                                                   FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t image[kImagePathCharacters + 1] = {};
        // Goes in as the room in characters and comes back as the path's length without the
        // terminator.
        DWORD length = kImagePathCharacters;
        // The same file name in another folder is a different program, so only the full path
        // decides. The handle is closed right after the visit and must not be kept.
        if (m_calls.queryImageName(process, 0, image, &length) && comparable(std::wstring(image, length)) == wanted)
            visit(process, static_cast<int>(entry.th32ProcessID));
        m_calls.closeHandle(process);
    }
    m_calls.closeHandle(snapshot);
}

std::vector<int> SnapshotLeftoverProcesses::find(const std::string &executablePath)
{
    std::vector<int> matches;
    forEachMatch(executablePath, [&](HANDLE, int processId) { matches.push_back(processId); });
    return matches;
}

int SnapshotLeftoverProcesses::terminate(const std::string &executablePath)
{
    int ended = 0;
    forEachMatch(executablePath, [&](HANDLE process, int) {
        // TerminateProcess only starts the ending, so a process counts once its exit is seen
        // within kExitWait.
        if (m_calls.terminateProcess(process, 0)
            && m_calls.waitForSingleObject(process, static_cast<DWORD>(kExitWait.count())) == WAIT_OBJECT_0)
            ++ended;
    });
    return ended;
}

std::unique_ptr<LeftoverProcesses> createSystemLeftoverProcesses()
{
    return std::make_unique<SnapshotLeftoverProcesses>();
}

}  // namespace marvu
