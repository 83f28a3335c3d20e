/*
 * Accepts a folder only when it is no file-system root and the host program is a regular file; a
 * failed lookup counts as no.
 */
#include "target_folder.h"

#include "platform/file_utilities.h"

namespace marvu {

bool IsInstallFolder(const std::filesystem::path &folder, const std::filesystem::path &hostProgram)
{
    std::error_code error;
    return !IsFileSystemRoot(folder) && std::filesystem::is_regular_file(hostProgram, error);
}

}  // namespace marvu
