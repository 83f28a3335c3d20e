#pragma once

#include <chrono>
#include <filesystem>

namespace marvu {

class ProcessRunner;
class UpdaterLog;

// Ends the helper programs still running from the install folder (a host that ended abruptly leaves
// them behind), so the mirror replaces files nobody holds. Helpers run from elsewhere are left alone.
void StopLeftoverHelpers(ProcessRunner &runner, const UpdaterLog &log, const std::filesystem::path &installFolder,
                         std::chrono::milliseconds limit);

}  // namespace marvu
