#include "install_layout.h"

#include "platform/utf8_path.h"

namespace marvu {

InstallLayout::InstallLayout(const std::string &targetDir)
    : targetDir(PathFromUtf8(targetDir)),
      updatesFolder(PathFromUtf8(targetDir + "/.updates")),
      log(PathFromUtf8(targetDir + "/.updates/updater.log")),
      verdictFile(PathFromUtf8(targetDir + "/.updates/last-result.json")),
      payload(PathFromUtf8(targetDir + "/.updates/payload.zip")),
      payloadListing(PathFromUtf8(targetDir + "/.updates/payload.list")),
      staging(PathFromUtf8(targetDir + "/.updates/staging")),
      hostProgram(PathFromUtf8(targetDir + "/marvu"))
{
}

const std::vector<std::string> &RequiredStagingFiles()
{
    static const std::vector<std::string> entries{"marvu", "data", "data/app.so", "xray", "tun2socks"};
    return entries;
}

const std::vector<std::string> &HelperProgramNames()
{
    static const std::vector<std::string> names{"xray", "tun2socks"};
    return names;
}

}  // namespace marvu
