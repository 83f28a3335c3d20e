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

// "<operation>: <the system's text> (Win32 error <n>)", for failures that are reported as values.
inline std::string win32ErrorMessage(const std::string &operation, unsigned long error)
{
    const int code = static_cast<int>(error);
    return operation + ": " + std::system_category().message(code) + " (Win32 error " + std::to_string(error) + ")";
}

}  // namespace marvu
