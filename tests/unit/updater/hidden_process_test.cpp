/*
 * Drives RunHiddenProcess through a fake process runner and checks both the returned outcome and
 * the exact log lines. Each test scripts /usr/bin/tool before calling run(), then reads the
 * outcome, the log and the runner's records. The test that scripts nothing sees a start that
 * fails.
 */
#include "hidden_process.h"

#include "fake_process_runner.h"
#include "logged_test.h"

using namespace std::chrono_literals;

namespace {

class RunHiddenProcess : public marvu::testing::LoggedTest {
protected:
    // Gives the tool 300000 ms to end and 5000 ms more after a termination. The argument with a
    // space shows the quoting in the logged command line.
    marvu::ProcessOutcome run()
    {
        marvu::ProcessSpec command;
        command.program = "/usr/bin/tool";
        command.arguments = {"-x", "a b"};
        return marvu::RunHiddenProcess(runner, log, command, 300000ms, 5000ms);
    }

    marvu::FakeProcessRunner runner;
};

}  // namespace

TEST_F(RunHiddenProcess, ToolThatCannotStart)
{
    const marvu::ProcessOutcome outcome = run();
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(messages(), (std::vector<std::string>{R"(exec: "/usr/bin/tool" -x "a b")", "posix_spawn failed, err=2"}));
}

TEST_F(RunHiddenProcess, ToolThatOutlivesItsLimitIsTerminated)
{
    runner.setProgram("/usr/bin/tool", {.runsUntilTerminated = true});
    const marvu::ProcessOutcome outcome = run();
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.timedOut);
    // A timed-out run also carries exit code 0, so callers must look at timedOut before they read
    // the code as success.
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(messages(), (std::vector<std::string>{R"(exec: "/usr/bin/tool" -x "a b")", "timed out; terminating child",
                                                    "exit_code=0 (TIMEOUT)"}));
    EXPECT_EQ(runner.terminatedIds(), std::vector<int>{1000});
    // The first wait uses up the full limit, and the second gives the terminated child its 5000 ms
    // to end.
    EXPECT_EQ(runner.process(1000).waits, (std::vector<std::chrono::milliseconds>{300000ms, 5000ms}));
}

TEST_F(RunHiddenProcess, ToolThatEndsGivesItsExitCode)
{
    runner.setProgram("/usr/bin/tool", {.exitCode = 3});
    const marvu::ProcessOutcome outcome = run();
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitCode, 3u);
    EXPECT_EQ(messages(), (std::vector<std::string>{R"(exec: "/usr/bin/tool" -x "a b")", "exit_code=3"}));
    EXPECT_TRUE(runner.terminatedIds().empty());
}

TEST_F(RunHiddenProcess, AnExitStatusThatCannotBeReadIsAFailure)
{
    runner.setProgram("/usr/bin/tool", {.exitCodeUnreadable = true});
    const marvu::ProcessOutcome outcome = run();
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.timedOut);
    // The code must not be 0, or an unknown ending would pass for success. The log shows it as
    // 4294967295, the largest unsigned 32-bit value.
    EXPECT_NE(outcome.exitCode, 0u);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{R"(exec: "/usr/bin/tool" -x "a b")", "exit_code=4294967295 (UNREADABLE)"}));
}

TEST_F(RunHiddenProcess, ToolsLeadAProcessGroupSoATimeOutEndsWhatTheyStarted)
{
    runner.setProgram("/usr/bin/tool", {.exitCode = 0});
    run();
    ASSERT_EQ(runner.starts().size(), 1u);
    EXPECT_TRUE(runner.starts().front().processSpec.ownProcessGroup);
}
