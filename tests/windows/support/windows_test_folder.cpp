/*
 * Gives each test a new folder under the temporary folder, removed with its contents at the end,
 * and turns build-tree paths into Windows ones.
 */
#include "windows_test_folder.h"

#include "platform/file_utilities.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace marvu::testing {

WindowsTestFolder::WindowsTestFolder()
{
    static std::atomic<int> counter = 0;
    wchar_t temporary[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0)
        throw std::runtime_error("GetTempPathW failed");
    // The counter separates folders made within one clock tick, the process id those of programs
    // running side by side.
    m_path = std::filesystem::path(std::wstring(temporary, length))
        / ("marvu-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount64()) + "-"
           + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

WindowsTestFolder::~WindowsTestFolder()
{
    RemoveTree(m_path);
}

// Wine shows the Unix root as drive Z:, so /build/a becomes Z:\build\a.
std::filesystem::path BuildTreePath(const std::string &hostPath)
{
    std::string path = "Z:" + hostPath;
    for (char &c : path) {
        if (c == '/')
            c = '\\';
    }
    return std::filesystem::u8path(path);
}

}  // namespace marvu::testing
