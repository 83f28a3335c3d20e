#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvu::testing {

// Splits a command line the way Windows programs receive their arguments: the program name runs to the
// first blank or tab outside double quotes (quotes dropped, backslashes plain); in every later argument
// 2n backslashes before a quote give n and the quote opens or closes quoting, 2n+1 give n and a literal
// quote, other backslashes stand as they are, and "" inside quotes gives one quote.
std::vector<std::wstring> SplitWindowsCommandLine(std::wstring_view line);

}  // namespace marvu::testing
