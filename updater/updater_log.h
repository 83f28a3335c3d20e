#pragma once

#include <filesystem>
#include <string_view>

namespace marvu {

// The installer's writer of updater.log. Until the run's start-up sets the path it writes nothing.
class UpdaterLog {
public:
    void setPath(std::filesystem::path log) { m_path = std::move(log); }

    // Appends one stamped line. A line that cannot be written is lost: the run goes on regardless.
    void WriteLogLine(std::string_view message) const;

private:
    std::filesystem::path m_path;
};

// Before a run's first line: a log of 262144 bytes or more becomes log + ".prev", replacing the older
// one. Failures leave the log where it is, to keep growing.
void RotateUpdaterLog(const std::filesystem::path &log);

}  // namespace marvu
