/*
 * Puts a staged installer in place by renaming it over the current one, then syncs the folder and
 * logs the outcome. Both files lie in the same folder, so the rename replaces the old one in a
 * single step and a failure leaves it untouched.
 */
#include "staged_updater_promotion.h"

#include "platform/file_utilities.h"
#include "platform/updater_log_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace marvu {
namespace {

const char kStagedName[] = "updater.new";
const char kUpdaterName[] = "updater";

// The rename lasts across a power cut only once the folder's entry is on disk.
void syncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void PromoteStagedUpdater(const std::filesystem::path &installFolder)
{
    // An empty folder would turn the names below into paths relative to the current directory.
    if (installFolder.empty())
        return;
    const std::filesystem::path staged = installFolder / kStagedName;
    // lstat() looks at the entry itself, so a symbolic link counts as staged even when its target
    // is missing.
    struct stat attributes {};
    if (::lstat(staged.c_str(), &attributes) != 0)
        return;
    if (::rename(staged.c_str(), (installFolder / kUpdaterName).c_str()) == 0) {
        syncFolder(installFolder);
        AppendUpdaterLog(installFolder, "[promote] updater.new -> updater OK");
        return;
    }
    // Saved first, because building and writing the log line may change errno.
    const int error = errno;
    AppendUpdaterLog(installFolder, "[promote] FAILED err=" + std::to_string(static_cast<unsigned>(error)) +
                                        " (staged file kept; will retry next launch)");
}

void AppendUpdaterLog(const std::filesystem::path &installFolder, std::string_view message)
{
    const std::filesystem::path updates = installFolder / ".updates";
    CreatePrivateFolder(updates);
    AppendUpdaterLogLine(updates / "updater.log", message);
}

}  // namespace marvu
