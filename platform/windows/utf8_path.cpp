/*
 * Converts paths to and from UTF-8 through the UTF-16 text that a Windows path holds natively.
 */
#include "platform/utf8_path.h"

#include "windows/wide_text.h"

namespace marvu {

std::filesystem::path PathFromUtf8(std::string_view text)
{
    return std::filesystem::path(Utf8ToWide(text));
}

std::string Utf8FromPath(const std::filesystem::path &path)
{
    return WideToUtf8(path.native());
}

}  // namespace marvu
