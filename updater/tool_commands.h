#pragma once

#include "platform/process_runner.h"

#include <cstdint>
#include <string>

namespace marvu {

// The outside tools, by absolute path only: nothing is looked up on a search path. On Linux bsdtar and
// rsync; on Windows the system folder's tar.exe and robocopy.exe.
extern const std::filesystem::path tarToolPath;
extern const std::filesystem::path mirrorToolPath;
// The mirror tool as failures name it.
extern const std::string mirrorToolName;

// bsdtar -tf <archive>, its names written to `listing`, one per line.
ProcessSpec BuildTarListCommand(const std::filesystem::path &archive, const std::filesystem::path &listing);

// bsdtar -xf <archive> -C <destination>. bsdtar's defaults refuse ".." and extraction through links.
ProcessSpec BuildTarCommand(const std::filesystem::path &archive, const std::filesystem::path &destination);

// rsync -a --delete that makes `destination` a copy of `source`, except the running installer and the
// updates folder, which it neither copies nor deletes.
ProcessSpec BuildMirrorCommand(const std::filesystem::path &source, const std::filesystem::path &destination);

// Whether the mirror tool's exit code means the install folder now matches the staging folder.
bool MirrorSucceeded(std::uint32_t exitCode);

// The command as one line for the log: the program quoted with QuoteProgramPath, each argument with
// QuoteArgument.
std::string DisplayCommandLine(const ProcessSpec &command);

}  // namespace marvu
