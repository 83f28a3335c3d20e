/*
 * Checks which running processes StopLeftoverHelpers ends, using a fake runner that is given five
 * of them. Programs are told apart by their full path, not by their file name alone.
 */
#include "leftover_helpers.h"

#include "fake_process_runner.h"
#include "logged_test.h"

using namespace std::chrono_literals;

namespace {

class StopLeftoverHelpers : public marvu::testing::LoggedTest {};

}  // namespace

TEST_F(StopLeftoverHelpers, StopsOnlyHelpersRunFromTheInstallFolder)
{
    const std::filesystem::path install = path("install");
    std::filesystem::create_directory(install);
    marvu::FakeProcessRunner runner;
    // Only 11 and 12 are helpers directly inside the install folder. Process 13 is the host
    // itself, 14 is an xray installed elsewhere, and 15 has the right name but lies in a
    // subfolder.
    runner.addRunningProcess(11, install / "xray", {.runsUntilTerminated = true});
    runner.addRunningProcess(12, install / "tun2socks", {.runsUntilTerminated = true});
    runner.addRunningProcess(13, install / "marvu", {.runsUntilTerminated = true});
    runner.addRunningProcess(14, "/usr/local/bin/xray", {.runsUntilTerminated = true});
    runner.addRunningProcess(15, install / "data" / "xray", {.runsUntilTerminated = true});

    marvu::StopLeftoverHelpers(runner, log, install, 3000ms);

    EXPECT_EQ(runner.terminatedIds(), (std::vector<int>{11, 12}));
    // After the termination the helper gets one wait, as long as the limit passed in.
    EXPECT_EQ(runner.process(11).waits, std::vector<std::chrono::milliseconds>{3000ms});
    EXPECT_EQ(messages(), (std::vector<std::string>{"stopping leftover " + (install / "xray").string() + " (pid 11)",
                                                    "stopping leftover " + (install / "tun2socks").string() + " (pid 12)"}));
}
