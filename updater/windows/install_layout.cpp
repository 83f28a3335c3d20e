#include "install_layout.h"

#include "platform/utf8_path.h"

namespace marvu {

InstallLayout::InstallLayout(const std::string &targetDir)
    : targetDir(PathFromUtf8(targetDir)),
      updatesFolder(PathFromUtf8(targetDir + "\\.updates")),
      log(PathFromUtf8(targetDir + "\\.updates\\updater.log")),
      verdictFile(PathFromUtf8(targetDir + "\\.updates\\last-result.json")),
      payload(PathFromUtf8(targetDir + "\\.updates\\payload.zip")),
      payloadListing(PathFromUtf8(targetDir + "\\.updates\\payload.list")),
      staging(PathFromUtf8(targetDir + "\\.updates\\staging")),
      hostProgram(PathFromUtf8(targetDir + "\\marvu.exe"))
{
}

const std::vector<std::string> &RequiredStagingFiles()
{
    static const std::vector<std::string> entries{
        "marvu.exe", "data", "data\\app.so", "data\\icudtl.dat", "quorlin_windows.dll",
        "xray.exe",  "tun2socks.exe", "wintun.dll", "msvcp140.dll", "vcruntime140.dll",
    };
    return entries;
}

const std::vector<std::string> &HelperProgramNames()
{
    static const std::vector<std::string> names{"xray.exe", "tun2socks.exe"};
    return names;
}

}  // namespace marvu
