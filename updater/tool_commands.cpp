#include "tool_commands.h"

#include "platform/command_line_quoting.h"

namespace marvu {

ProcessSpec BuildTarListCommand(const std::string &archive, const std::string &listing)
{
    ProcessSpec command;
    command.program = tarToolPath;
    command.arguments = {"-tf", archive};
    command.outputFile = listing;
    return command;
}

ProcessSpec BuildTarCommand(const std::string &archive, const std::string &destination)
{
    ProcessSpec command;
    command.program = tarToolPath;
    command.arguments = {"-xf", archive, "-C", destination};
    return command;
}

ProcessSpec BuildMirrorCommand(const std::string &source, const std::string &destination)
{
    ProcessSpec command;
    command.program = mirrorToolPath;
    // The trailing separators make rsync copy the folders' contents; "--" keeps a path that starts
    // with a dash from being read as an option.
    command.arguments = {"-a", "--delete", "--exclude=updater", "--exclude=.updates/", "--", source + "/",
                         destination + "/"};
    return command;
}

std::string DisplayCommandLine(const ProcessSpec &command)
{
    std::string line = QuoteProgramPath(command.program.string());
    for (const std::string &argument : command.arguments) {
        line += ' ';
        line += QuoteArgument(argument);
    }
    return line;
}

}  // namespace marvu
