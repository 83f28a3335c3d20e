/*
 * Builds the command that lists an archive and the log text of a command; neither function starts
 * a process.
 */
#include "tool_commands.h"

#include "platform/command_line_quoting.h"
#include "platform/utf8_path.h"

namespace marvu {

ProcessSpec BuildTarListCommand(const std::filesystem::path &archive, const std::filesystem::path &listing)
{
    ProcessSpec command;
    command.program = tarToolPath;
    command.arguments = {"-tf", Utf8FromPath(archive)};
    // tar prints the names to its standard output, so the spec names the file that is to receive
    // them.
    command.outputFile = listing;
    return command;
}

std::string DisplayCommandLine(const ProcessSpec &command)
{
    return BuildCommandLine(Utf8FromPath(command.program), command.arguments);
}

}  // namespace marvu
