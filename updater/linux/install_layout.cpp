/*
 * Supplies the Linux names for the install layout: path separator, host program, required staging
 * entries and helper programs.
 */
#include "install_layout.h"

namespace marvu {

const std::string installPathSeparator = "/";
const std::string hostProgramName = "marvu";

const std::vector<std::string> &RequiredStagingFiles()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> entries{"marvu", "data", "data/app.so", "xray", "tun2socks"};
    return entries;
}

const std::vector<std::string> &HelperProgramNames()
{
    static const std::vector<std::string> names{"xray", "tun2socks"};
    return names;
}

}  // namespace marvu
