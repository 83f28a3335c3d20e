#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvu {

// Quoting for Windows command lines, shared by the host and the installer.
//
// QuoteArgument returns an argument unchanged when it is not empty and holds no blank, tab, line feed,
// vertical tab or double quote; otherwise it encloses it in double quotes so that the usual Windows
// splitting gives back the same text (backslashes count only before a double quote or the closing one).
// QuoteProgramPath always encloses a program path and puts a backslash before each double quote in it.
//
// The UTF-8 forms give the same result as the wide ones: every character the rules look at is ASCII.
std::wstring QuoteArgument(std::wstring_view argument);
std::string QuoteArgument(std::string_view argument);
std::wstring QuoteProgramPath(std::wstring_view path);
std::string QuoteProgramPath(std::string_view path);

// The whole command line of a start: the program through QuoteProgramPath, then each argument through
// QuoteArgument, separated by one blank.
std::wstring BuildCommandLine(std::wstring_view program, const std::vector<std::wstring> &arguments);
std::string BuildCommandLine(std::string_view program, const std::vector<std::string> &arguments);

}  // namespace marvu
