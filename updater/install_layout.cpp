/*
 * Derives the installer's paths from the install folder's text, joining strings first and
 * converting the result from UTF-8 last.
 */
#include "install_layout.h"

#include "platform/utf8_path.h"

namespace marvu {

InstallLayout::InstallLayout(const std::string &targetDir) : targetDir(PathFromUtf8(targetDir))
{
    // Here targetDir is the string parameter, which hides the path member of the same name.
    const std::string updates = targetDir + installPathSeparator + ".updates";
    const auto inUpdates = [&updates](const char *name) { return PathFromUtf8(updates + installPathSeparator + name); };
    updatesFolder = PathFromUtf8(updates);
    log = inUpdates("updater.log");
    verdictFile = inUpdates("last-result.json");
    payload = inUpdates("payload.zip");
    payloadListing = inUpdates("payload.list");
    staging = inUpdates("staging");
    hostProgram = PathFromUtf8(targetDir + installPathSeparator + hostProgramName);
}

}  // namespace marvu
