/*
 * Turns the command line into options, runs one installation and returns its exit code to the
 * system.
 */
#include "installer_run.h"

#include "platform/process_runner.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // InstallerRun keeps only a reference to the runner, so the runner is owned here and outlives
    // it.
    const std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();
    return marvu::InstallerRun(marvu::UpdaterOptions::parse(arguments), *runner).run();
}
