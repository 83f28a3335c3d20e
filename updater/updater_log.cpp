/*
 * Appends lines to the installer's log once its path is known, and moves a log that has grown
 * large aside.
 */
#include "updater_log.h"

#include "platform/updater_log_line.h"

namespace marvu {

void UpdaterLog::WriteLogLine(std::string_view message) const
{
    if (!m_path.empty())
        AppendUpdaterLogLine(m_path, message);
}

void RotateUpdaterLog(const std::filesystem::path &log)
{
    constexpr std::uintmax_t rotationSize = 262144;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(log, error);
    // A log that does not exist yet also ends here, as file_size reports an error for it. 262143
    // bytes stay, 262144 rotate.
    if (error || size < rotationSize)
        return;
    std::filesystem::path previous = log;
    previous += ".prev";
    std::filesystem::remove(previous, error);
    std::filesystem::rename(log, previous, error);
}

}  // namespace marvu
