#pragma once

#include <filesystem>

namespace marvu {

// Whether `folder` may be mirrored into: it holds the host program and is no file-system root. The
// mirror deletes whatever the package does not hold, so a wrong folder would be wiped.
bool IsInstallFolder(const std::filesystem::path &folder, const std::filesystem::path &hostProgram);

}  // namespace marvu
