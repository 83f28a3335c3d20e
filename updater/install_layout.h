#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace marvu {

// The files the installer uses, each built by appending a fixed text to the install folder exactly as it
// was given (no separator is added or removed), from the UTF-8 text of the command line.
struct InstallLayout {
    explicit InstallLayout(const std::string &targetDir);

    std::filesystem::path targetDir;
    std::filesystem::path updatesFolder;  // targetDir + "/.updates"
    std::filesystem::path log;  // updatesFolder + "/updater.log"
    std::filesystem::path verdictFile;  // updatesFolder + "/last-result.json"
    std::filesystem::path payload;  // updatesFolder + "/payload.zip"
    std::filesystem::path payloadListing;  // updatesFolder + "/payload.list", the archive's names before extraction
    std::filesystem::path staging;  // updatesFolder + "/staging"
    std::filesystem::path hostProgram;  // targetDir + "/marvu"
};

// The separator the layout's paths are joined with, and the host program's name in the install folder.
extern const std::string installPathSeparator;
extern const std::string hostProgramName;

// Paths relative to the staging folder that a package must hold, tested in this order.
const std::vector<std::string> &RequiredStagingFiles();

// Programs the host starts from the install folder; left running, they keep the old files and ports.
const std::vector<std::string> &HelperProgramNames();

}  // namespace marvu
