#pragma once

#include <string>
#include <vector>

namespace marvu {

// The files the installer uses, each built by appending a fixed text to the install folder exactly as it
// was given (no separator is added or removed).
struct InstallLayout {
    explicit InstallLayout(const std::string &targetDir);

    std::string targetDir;
    std::string updatesFolder;  // targetDir + "/.updates"
    std::string log;  // updatesFolder + "/updater.log"
    std::string verdictFile;  // updatesFolder + "/last-result.json"
    std::string payload;  // updatesFolder + "/payload.zip"
    std::string payloadListing;  // updatesFolder + "/payload.list", the archive's names before extraction
    std::string staging;  // updatesFolder + "/staging"
    std::string hostProgram;  // targetDir + "/marvu"
};

// Paths relative to the staging folder that a package must hold, tested in this order.
const std::vector<std::string> &RequiredStagingFiles();

// Programs the host starts from the install folder; left running, they keep the old files and ports.
const std::vector<std::string> &HelperProgramNames();

}  // namespace marvu
