#pragma once

#include "platform/process_runner.h"

#include <string>

namespace marvu {

// The outside tools, by absolute path only: nothing is looked up on a search path.
inline const std::filesystem::path tarToolPath = "/usr/bin/bsdtar";
inline const std::filesystem::path mirrorToolPath = "/usr/bin/rsync";

// bsdtar -tf <archive>, its names written to `listing`, one per line.
ProcessSpec BuildTarListCommand(const std::string &archive, const std::string &listing);

// bsdtar -xf <archive> -C <destination>. bsdtar's defaults refuse ".." and extraction through links.
ProcessSpec BuildTarCommand(const std::string &archive, const std::string &destination);

// rsync -a --delete that makes `destination` a copy of `source`, except the running installer and the
// updates folder, which it neither copies nor deletes.
ProcessSpec BuildMirrorCommand(const std::string &source, const std::string &destination);

// The command as one line for the log: the program quoted with QuoteProgramPath, each argument with
// QuoteArgument.
std::string DisplayCommandLine(const ProcessSpec &command);

}  // namespace marvu
