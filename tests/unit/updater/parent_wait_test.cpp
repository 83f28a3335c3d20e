/*
 * Checks how the installer waits for the host that started it, with a fake runner in place of real
 * processes. A process is waited for only if its program is the expected host; it gets a grace
 * period, then a termination and a shorter second wait. Each test adds its running processes first
 * and then looks at the waits, terminations and log lines that result.
 */
#include "parent_wait.h"

#include "fake_process_runner.h"
#include "logged_test.h"

using namespace std::chrono_literals;
using Waits = std::vector<std::chrono::milliseconds>;

namespace {

class WaitForParent : public marvu::testing::LoggedTest {
protected:
    // Creates a real file at the host's path, so that the path compared with the running program
    // exists.
    WaitForParent() { marvu::testing::WriteFile(host(), "host"); }

    std::filesystem::path host() const { return path("marvu"); }
    void wait(std::int32_t processId) { marvu::WaitForParent(runner, log, processId, host(), marvu::InstallerTimings{}); }

    marvu::FakeProcessRunner runner;
};

}  // namespace

TEST_F(WaitForParent, HostThatEndsInTimeIsOnlyWaitedFor)
{
    runner.addRunningProcess(4242, host());
    wait(4242);
    EXPECT_EQ(runner.process(4242).waits, Waits{30000ms});
    EXPECT_TRUE(runner.terminatedIds().empty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(WaitForParent, HostThatOutlivesTheGraceIsTerminated)
{
    // The run goes on whether or not the termination takes.
    for (const bool survives : {false, true}) {
        // Each round has its own runner, so its waits and terminations start empty. The log is
        // shared, which is why two equal messages are expected at the end.
        marvu::FakeProcessRunner parentRunner;
        parentRunner.addRunningProcess(4242, host(), {.runsUntilTerminated = true, .survivesTerminate = survives});
        marvu::WaitForParent(parentRunner, log, 4242, host(), marvu::InstallerTimings{});
        EXPECT_EQ(parentRunner.process(4242).waits, (Waits{30000ms, 5000ms}));
        EXPECT_EQ(parentRunner.terminatedIds(), std::vector<int>{4242});
    }
    EXPECT_EQ(messages(), (std::vector<std::string>{"parent didn't exit within grace; terminating",
                                                    "parent didn't exit within grace; terminating"}));
}

TEST_F(WaitForParent, AProcessThatIsNotTheHostIsLeftAlone)
{
    // A process id may have been reused by another program by the time the installer looks, so
    // such a process must be neither waited for nor ended.
    runner.addRunningProcess(4242, "/usr/bin/sleep", {.runsUntilTerminated = true});
    wait(4242);
    EXPECT_TRUE(runner.process(4242).waits.empty());
    EXPECT_TRUE(runner.terminatedIds().empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"pid 4242 is not " + host().string() + "; not waiting for it"});
}

TEST_F(WaitForParent, NoProcessToWaitFor)
{
    // The running host is there to show that neither call touches it: 0 means that no process was
    // given, and 77 belongs to no process. Both return without a log line.
    runner.addRunningProcess(4242, host(), {.runsUntilTerminated = true});
    wait(0);
    wait(77);
    EXPECT_TRUE(runner.process(4242).waits.empty());
    EXPECT_TRUE(messages().empty());
}
