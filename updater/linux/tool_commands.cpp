#include "tool_commands.h"

#include "platform/utf8_path.h"

namespace marvu {

const std::filesystem::path tarToolPath = "/usr/bin/bsdtar";
const std::filesystem::path mirrorToolPath = "/usr/bin/rsync";
const std::string mirrorToolName = "rsync";

ProcessSpec BuildTarCommand(const std::filesystem::path &archive, const std::filesystem::path &destination)
{
    ProcessSpec command;
    command.program = tarToolPath;
    // Owners and permission bits come from the installer, never from the package: as root bsdtar would
    // otherwise restore the packer's user ids and set-id bits.
    command.arguments = {"-xf", Utf8FromPath(archive), "--no-same-owner", "--no-same-permissions", "-C", Utf8FromPath(destination)};
    return command;
}

ProcessSpec BuildMirrorCommand(const std::filesystem::path &source, const std::filesystem::path &destination)
{
    ProcessSpec command;
    command.program = mirrorToolPath;
    // The trailing separators make rsync copy the folders' contents; "--" keeps a path that starts
    // with a dash from being read as an option.
    // No owners or groups: the installed files are the installer's, and the install folder keeps its own.
    // Files are compared by content: a new version of the same size and time stamp must not be skipped.
    command.arguments = {"-a", "--no-owner", "--no-group", "--checksum", "--delete", "--exclude=updater",
                         "--exclude=.updates/", "--", Utf8FromPath(source) + "/", Utf8FromPath(destination) + "/"};
    return command;
}

bool MirrorSucceeded(std::uint32_t exitCode)
{
    return exitCode == 0;
}

}  // namespace marvu
