#include "tool_commands.h"

#include "platform/utf8_path.h"

#include "windows/wide_text.h"

#include <windows.h>

namespace marvu {
namespace {

// The system folder's copy of a tool. Should the folder be unknown or too long for the classic path
// limit, the name stays bare; CreateProcessW is given it as the program, never searched for it.
std::filesystem::path SystemToolPath(const std::wstring &name)
{
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return name;
    return std::wstring(folder, length) + L"\\" + name;
}

}  // namespace

const std::filesystem::path tarToolPath = SystemToolPath(L"tar.exe");
const std::filesystem::path mirrorToolPath = SystemToolPath(L"robocopy.exe");
const std::string mirrorToolName = "robocopy";

ProcessSpec BuildTarCommand(const std::filesystem::path &archive, const std::filesystem::path &destination)
{
    ProcessSpec command;
    command.program = tarToolPath;
    command.arguments = {"-xf", Utf8FromPath(archive), "-C", Utf8FromPath(destination)};
    return command;
}

ProcessSpec BuildMirrorCommand(const std::filesystem::path &source, const std::filesystem::path &destination)
{
    ProcessSpec command;
    command.program = mirrorToolPath;
    command.arguments = {Utf8FromPath(source), Utf8FromPath(destination), "/MIR", "/XF", "updater.exe", "unins000.exe", "unins000.dat",
                         "/XD", ".updates", "/NP", "/NJH", "/NJS", "/R:2", "/W:2"};
    return command;
}

bool MirrorSucceeded(std::uint32_t exitCode)
{
    // Below 8 robocopy reports what it copied, removed or found different; 8 and above, failures.
    return exitCode < 8;
}

}  // namespace marvu
