/*
 * Supplies the Windows names for the install layout, with backslashes inside the entries to match
 * the separator.
 */
#include "install_layout.h"

namespace marvu {

const std::string installPathSeparator = "\\";
const std::string hostProgramName = "marvu.exe";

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
    // The extension and the letter case count, because isHelperOf compares these with the whole
    // file name as text.
    static const std::vector<std::string> names{"xray.exe", "tun2socks.exe"};
    return names;
}

}  // namespace marvu
