#pragma once

#include <filesystem>
#include <string_view>

namespace marvu {

// The installer never replaces itself; an update brings a new one as "updater.new", which the host
// moves over "updater" once per start, before its window exists. No staged file: nothing happens and
// nothing is logged. A failed move keeps both files and is tried again at the next start.
void PromoteStagedUpdater(const std::filesystem::path &installFolder);

// Appends one stamped line to .updates/updater.log in the install folder, the log the installer writes
// too. Lines are only ever appended; a line that cannot be written is lost without a report.
void AppendUpdaterLog(const std::filesystem::path &installFolder, std::string_view message);

}  // namespace marvu
