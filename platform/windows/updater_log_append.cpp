/*
 * Stamps a message with the local time and appends it, formatted, to the log, handing a failure
 * back as an error code.
 */
#include "platform/updater_log_line.h"

#include "platform/file_utilities.h"

#include <windows.h>

namespace marvu {

std::error_code AppendUpdaterLogLine(const std::filesystem::path &log, std::string_view message)
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    std::tm localTime{};
    // tm counts years from 1900 and months from 0, so January 2031 is stored as 131 and 0.
    localTime.tm_year = now.wYear - 1900;
    localTime.tm_mon = now.wMonth - 1;
    localTime.tm_mday = now.wDay;
    localTime.tm_hour = now.wHour;
    localTime.tm_min = now.wMinute;
    localTime.tm_sec = now.wSecond;
    try {
        AppendToFile(log, FormatUpdaterLogLine(localTime, message));
    } catch (const std::system_error &error) {
        return error.code();
    }
    return {};
}

}  // namespace marvu
