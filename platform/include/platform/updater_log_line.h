#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace marvu {

// `updater.log` is written by the installer and by the host, one whole line per write:
// the local time as "YYYY-MM-DD hh:mm:ss ", the message as it stands, and a line feed, in UTF-8.
// Byte sequences that are not UTF-8 become U+FFFD so the file stays readable as text.
std::string FormatUpdaterLogLine(const std::tm &localTime, std::string_view message);

// Appends one line stamped with the current local time. Neither writer reports a lost line to its
// user, so the error is only handed back.
std::error_code AppendUpdaterLogLine(const std::filesystem::path &log, std::string_view message);

}  // namespace marvu
