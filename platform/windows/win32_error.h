#pragma once

#include "platform/utf8_path.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace marvu {

// The error of the last failed Win32 call, with a message naming the operation and its path.
inline std::system_error lastWin32Error(const std::string &operation, const std::filesystem::path &path)
{
    const DWORD error = ::GetLastError();
    return std::system_error(static_cast<int>(error), std::system_category(), operation + " " + Utf8FromPath(path));
}

}  // namespace marvu
