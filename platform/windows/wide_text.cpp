/*
 * Converts text between UTF-8 and UTF-16, each time asking Win32 for the length first and then
 * filling a string of exactly that size.
 */
#include "windows/wide_text.h"

#include <windows.h>

namespace marvu {

std::wstring Utf8ToWide(std::string_view text)
{
    // Win32 rejects a length of 0, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // With an explicit size no terminator is counted: the 2 bytes of "é" give a length of 1.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string WideToUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::vector<std::string> Utf8Arguments(int argc, wchar_t **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(WideToUtf8(argv[i]));
    return arguments;
}

}  // namespace marvu
