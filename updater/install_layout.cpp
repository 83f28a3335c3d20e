#include "install_layout.h"

namespace marvu {

InstallLayout::InstallLayout(const std::string &targetDir)
    : targetDir(targetDir),
      updatesFolder(targetDir + "/.updates"),
      log(updatesFolder + "/updater.log"),
      verdictFile(updatesFolder + "/last-result.json"),
      payload(updatesFolder + "/payload.zip"),
      payloadListing(updatesFolder + "/payload.list"),
      staging(updatesFolder + "/staging"),
      hostProgram(targetDir + "/marvu")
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
