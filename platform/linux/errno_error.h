#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace marvu {

// The error of the last failed call, with a message naming the operation and its path.
inline std::system_error lastSystemError(const std::string &operation, const std::filesystem::path &path)
{
    return std::system_error(errno, std::generic_category(), operation + " " + path.string());
}

}  // namespace marvu
