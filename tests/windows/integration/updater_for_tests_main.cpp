// The installer as the Windows tests run it when they need a short grace time for the parent: the same
// run as the shipped updater.exe, except that MARVU_UPDATER_TEST_PARENT_GRACE_MS replaces the 30000 ms.
// Only this test build reads the variable.

#include "installer_run.h"

#include "platform/process_runner.h"

#include "windows/wide_text.h"

#include <cstdlib>

int wmain(int argc, wchar_t **argv)
{
    marvu::InstallerTimings timings;
    if (const char *grace = std::getenv("MARVU_UPDATER_TEST_PARENT_GRACE_MS"))
        timings.parentGrace = std::chrono::milliseconds(std::atoi(grace));
    const std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();
    return marvu::InstallerRun(marvu::UpdaterOptions::parse(marvu::Utf8Arguments(argc, argv)), *runner, timings).run();
}
