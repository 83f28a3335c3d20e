#pragma once

#include <filesystem>
#include <string>

namespace marvu {

// Prepares a fresh log file in the folder (created with its parents when missing) and keeps the previous
// one beside it, ".prev" inserted before the last "." of the name (tun2socks.log gives
// tun2socks.prev.log). Returns the path of the new, empty file; an empty path when it cannot be made.
std::filesystem::path openRotatedLog(const std::filesystem::path &folder, const std::string &fileName);

}  // namespace marvu
