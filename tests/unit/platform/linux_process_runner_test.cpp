/*
 * Runs real shell and sleep processes through the Linux process runner and checks exit codes,
 * timeouts, start errors, redirection, sessions, process groups and cleanup. The scripts answer
 * through output files in a temporary folder, which the tests read after the exit or poll while
 * the process still runs. Handles come from two sides: start gives one for a child, with an exit
 * code to read, while find gives one for an existing process id, which can be waited for but
 * reports no exit code.
 */
#include "update_test_files.h"

#include "platform/process_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using marvu::ProcessSpec;
using marvu::testing::ReadFile;

namespace {

// Generous: only reached when something is broken.
constexpr auto patience = 10s;

// The caller can still set a folder, an output file or a group before starting. The shell needs
// its full path, as the runner refuses bare names.
ProcessSpec shell(const std::string &script)
{
    ProcessSpec processSpec;
    processSpec.program = "/bin/sh";
    processSpec.arguments = {"-c", script};
    return processSpec;
}

// Waits until the file holds at least `lines` lines.
std::string waitForLines(const fs::path &file, std::size_t lines)
{
    // On a timeout the text read so far is returned, so callers must cope with fewer lines than
    // they asked for.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string contents;
    while (std::chrono::steady_clock::now() < deadline) {
        contents = ReadFile(file);
        // Counting newlines keeps a half-written last line from passing as a full one.
        if (static_cast<std::size_t>(std::count(contents.begin(), contents.end(), '\n')) >= lines)
            break;
        std::this_thread::sleep_for(10ms);
    }
    return contents;
}

class LinuxProcessRunner : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return fs::path(m_folder.path().toStdString()) / name; }

    std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();

private:
    QTemporaryDir m_folder;
};

}  // namespace

TEST_F(LinuxProcessRunner, ReportsTheExitCode)
{
    const auto process = runner->start(shell("exit 3"));
    ASSERT_TRUE(process->waitForExit(patience));
    EXPECT_EQ(process->exitCode(), 3);
}

TEST_F(LinuxProcessRunner, WaitTimesOutThenTerminateEndsIt)
{
    ProcessSpec sleeper;
    sleeper.program = "/bin/sleep";
    sleeper.arguments = {"30"};
    const auto process = runner->start(sleeper);
    EXPECT_FALSE(process->waitForExit(20ms));
    EXPECT_EQ(process->exitCode(), std::nullopt);
    EXPECT_TRUE(process->terminate());
    ASSERT_TRUE(process->waitForExit(patience));
    // A process ended by a signal reports 128 plus the signal number, as shells do: SIGKILL is 9,
    // which gives 137.
    EXPECT_EQ(process->exitCode(), 128 + SIGKILL);
    // Once the exit has been seen there is nothing left to end, and the call says so.
    EXPECT_FALSE(process->terminate());
}

TEST_F(LinuxProcessRunner, StartFailuresCarryTheOsError)
{
    marvu::testing::WriteFile(path("not-executable"), "#!/bin/sh\n");
    // A bare name is not looked up in PATH but refused with EINVAL. The errors must come out of
    // start itself, not as the exit code of a child that failed to run the program.
    const std::vector<std::pair<fs::path, int>> cases{
        {"/nonexistent/program", ENOENT},
        {"sleep", EINVAL},
        {path("not-executable"), EACCES},
    };
    for (const auto &[program, error] : cases) {
        ProcessSpec processSpec;
        processSpec.program = program;
        try {
            runner->start(processSpec);
            ADD_FAILURE() << program << " started";
        } catch (const std::system_error &failure) {
            EXPECT_EQ(failure.code().value(), error) << program;
        }
    }
}

TEST_F(LinuxProcessRunner, RunsInTheWorkingFolderWithOutputInTheFile)
{
    fs::create_directory(path("work"));
    // The last command prints no-input only if read meets end of file at once, so the child must
    // not share the test's own input. Both output streams go to the one file, in order.
    ProcessSpec processSpec = shell("pwd; echo to-stderr >&2; read line || echo no-input");
    processSpec.workingFolder = path("work");
    processSpec.outputFile = path("output");
    ASSERT_TRUE(runner->start(processSpec)->waitForExit(patience));
    // The temporary folder may itself be reached through a link, which pwd would show resolved.
    EXPECT_EQ(ReadFile(path("output")), fs::canonical(path("work")).string() + "\nto-stderr\nno-input\n");
}

TEST_F(LinuxProcessRunner, PassesNoFurtherDescriptors)
{
    // Opened without O_CLOEXEC, so a child would inherit it unless the runner prevents that.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    ProcessSpec processSpec = shell("ls /proc/self/fd");
    processSpec.outputFile = path("fds");
    ASSERT_TRUE(runner->start(processSpec)->waitForExit(patience));
    ::close(leaked);
    // ls holds one descriptor of its own for the listing.
    EXPECT_EQ(ReadFile(path("fds")), "0\n1\n2\n3\n");
}

TEST_F(LinuxProcessRunner, DetachedStartRunsInASessionOfItsOwn)
{
    // Prints the shell's own id, then field 6 of its stat line, the session id; the two are equal
    // only for a session leader. Cutting at spaces works because the process name, field 2, has
    // none.
    ProcessSpec processSpec = shell("echo $$; cut -d' ' -f6 /proc/$$/stat");
    processSpec.outputFile = path("session");
    runner->startDetached(processSpec);
    // The test holds no handle to wait on here, so it polls the file for both lines.
    const std::string output = waitForLines(path("session"), 2);
    const std::size_t separator = output.find('\n');
    ASSERT_NE(separator, std::string::npos) << output;
    EXPECT_EQ(output.substr(0, separator) + "\n", output.substr(separator + 1));
}

TEST_F(LinuxProcessRunner, FindsAProcessAndItsExecutable)
{
    ProcessSpec sleeper;
    sleeper.program = "/bin/sleep";
    sleeper.arguments = {"30"};
    const auto child = runner->start(sleeper);

    const std::vector<int> ids = runner->processIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), child->id()), ids.end());

    const auto found = runner->find(child->id());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->executablePath(), fs::canonical("/bin/sleep"));
    EXPECT_EQ(found->exitCode(), std::nullopt);

    child->terminate();
    // This wait comes before the one on child, so the found handle must notice the end by itself.
    // It then has no path to give, and no exit code although the process was a child.
    ASSERT_TRUE(found->waitForExit(patience));
    EXPECT_EQ(found->executablePath(), std::nullopt);
    EXPECT_EQ(found->exitCode(), std::nullopt);
    EXPECT_TRUE(child->waitForExit(patience));
}

TEST_F(LinuxProcessRunner, FindsNothingForIdsWithoutProcess)
{
    // To kill(), 0 and -1 mean a whole group and every process, so they must not pass as ids.
    // INT_MAX lies above the highest id Linux hands out.
    EXPECT_FALSE(runner->find(0));
    EXPECT_FALSE(runner->find(-1));
    EXPECT_FALSE(runner->find(INT_MAX));
}

TEST_F(LinuxProcessRunner, TerminateReachesTheWholeGroup)
{
    // $! is the id of the background sleep, and wait keeps the shell alive as leader of the group.
    ProcessSpec processSpec = shell("/bin/sleep 30 & echo $!; wait");
    processSpec.outputFile = path("helper");
    processSpec.ownProcessGroup = true;
    const auto leader = runner->start(processSpec);
    const std::string helperId = waitForLines(path("helper"), 1);
    // The handle is taken while the helper runs, since its id may be gone after the kill.
    const auto helper = runner->find(std::stoi(helperId));
    ASSERT_TRUE(helper);

    EXPECT_TRUE(leader->terminate());
    EXPECT_TRUE(helper->waitForExit(patience));
    EXPECT_TRUE(leader->waitForExit(patience));
}

TEST_F(LinuxProcessRunner, RequestStopAsksTheWholeGroupPolitely)
{
    // The leader stops when asked; its helper in the same group is asked too. The helper reports its own
    // id once it is a fresh shell: a child forked by the leader still holds the leader's trap until it
    // execs, and a signal caught there would be lost.
    ProcessSpec processSpec = shell("trap 'exit 7' TERM; /bin/sh -c 'echo $$; exec /bin/sleep 30' & wait");
    processSpec.outputFile = path("helper");
    processSpec.ownProcessGroup = true;
    const auto leader = runner->start(processSpec);
    const std::string helperId = waitForLines(path("helper"), 1);
    const auto helper = runner->find(std::stoi(helperId));
    ASSERT_TRUE(helper);

    EXPECT_TRUE(leader->requestStop());
    ASSERT_TRUE(leader->waitForExit(patience));
    // 7 can come only from the trap, so the shell was asked to stop and not killed.
    EXPECT_EQ(leader->exitCode(), 7);
    EXPECT_TRUE(helper->waitForExit(patience));
    EXPECT_FALSE(leader->requestStop());
}

TEST_F(LinuxProcessRunner, ADroppedHandleLeavesNoZombie)
{
    int id = 0;
    {
        // The handle is dropped without a wait, so the child has to be reaped without help from
        // the test.
        const auto process = runner->start(shell("exit 0"));
        id = process->id();
    }
    // Still ours while /proc shows it with us as its parent (a zombie until reaped).
    const auto stillOurs = [id] {
        const std::string stat = ReadFile("/proc/" + std::to_string(id) + "/stat");
        // The process name may itself contain ")", so the last one counts. A space, the one-letter
        // state and another space follow, which puts the parent id 4 characters on: in "42 (sh) Z
        // 17" that is 17. No ")" means the process is gone, and a reused id would show another
        // parent.
        const std::size_t afterName = stat.rfind(')');
        return afterName != std::string::npos
            && std::stoi(stat.substr(afterName + 4)) == static_cast<int>(::getpid());
    };
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (stillOurs() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(stillOurs());
}
