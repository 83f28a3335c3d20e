#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvu {

// Conversions between the UTF-8 the shared code speaks and the UTF-16 of Win32. Sequences that are not
// well formed become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// The program's arguments after its own name, as wmain receives them, in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, wchar_t **argv);

}  // namespace marvu
