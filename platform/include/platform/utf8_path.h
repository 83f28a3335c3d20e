#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace marvu {

// The shared code speaks UTF-8, while Windows names files in UTF-16: the narrow conversions of
// std::filesystem go through the C runtime's code page there, which loses or refuses other scripts.
// Every path made from text, or written as text, goes through these.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path &path);

}  // namespace marvu
