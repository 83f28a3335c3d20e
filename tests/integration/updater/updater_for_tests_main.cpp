// The installer as the tests run it when they need a short grace time for the parent: the same run as
// the shipped program, except that MARVU_UPDATER_TEST_PARENT_GRACE_MS replaces the 30000 ms. Only this
// test build reads the variable, so no command line or environment can shorten the shipped program's waits.

#include "installer_run.h"

#include "platform/process_runner.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    marvu::InstallerTimings timings;
    if (const char *grace = std::getenv("MARVU_UPDATER_TEST_PARENT_GRACE_MS"))
        timings.parentGrace = std::chrono::milliseconds(std::atoi(grace));
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();
    return marvu::InstallerRun(marvu::UpdaterOptions::parse(arguments), *runner, timings).run();
}
