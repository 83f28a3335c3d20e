/*
 * Stamps a message with the local time and appends it to the log as one formatted line, returning
 * a std::system_error from the append as its code instead of letting it escape.
 */
#include "platform/updater_log_line.h"

#include "platform/file_utilities.h"

#include <chrono>
#include <ctime>

namespace marvu {

std::error_code AppendUpdaterLogLine(const std::filesystem::path &log, std::string_view message)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm localTime{};
    ::localtime_r(&now, &localTime);
    try {
        AppendToFile(log, FormatUpdaterLogLine(localTime, message));
    } catch (const std::system_error &error) {
        return error.code();
    }
    return {};
}

}  // namespace marvu
