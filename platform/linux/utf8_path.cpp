#include "platform/utf8_path.h"

namespace marvu {

// Linux names files in bytes: the text is the name.
std::filesystem::path PathFromUtf8(std::string_view text)
{
    return std::filesystem::path(text);
}

std::string Utf8FromPath(const std::filesystem::path &path)
{
    return path.native();
}

}  // namespace marvu
