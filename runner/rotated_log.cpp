/*
 * Starts each run with an empty log by renaming the last one, so that one older log is kept and
 * the one before it is overwritten.
 */
#include "rotated_log.h"

#include "platform/file_utilities.h"

namespace marvu {
namespace {

std::string previousName(const std::string &fileName)
{
    const std::size_t dot = fileName.rfind('.');
    // A name without a dot gets the suffix at its end: "log" gives "log.prev".
    if (dot == std::string::npos)
        return fileName + ".prev";
    return fileName.substr(0, dot) + ".prev" + fileName.substr(dot);
}

}  // namespace

std::filesystem::path openRotatedLog(const std::filesystem::path &folder, const std::string &fileName)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / fileName;
    // On a first run there is no file to move. The error is ignored, since a missing old log must
    // not prevent a new one.
    std::filesystem::rename(path, folder / previousName(fileName), error);
    try {
        ReplaceFileContents(path, {});
    } catch (const std::system_error &) {
        return {};
    }
    return path;
}

}  // namespace marvu
