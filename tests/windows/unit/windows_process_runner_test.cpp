/*
 * Starts a real probe program through the system process runner and checks what the child
 * received, how it ended and what the runner reported about it. Tests describe the child with
 * probeSpec, start it and wait for its exit before they read its exit code or the files it wrote,
 * because both are final only then. Paths come from the fixture's own folder, so the files of one
 * test do not reach another. Two helpers ask Windows directly about a process id, which lets a
 * test watch a process the runner did not start itself.
 */
#include "windows_test_folder.h"
#include "update_test_files.h"

#include "platform/process_runner.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using marvu::ProcessSpec;
using marvu::testing::ReadFile;

namespace {

// Generous: only reached when something is broken.
constexpr auto patience = 20s;

const fs::path probe = marvu::testing::BuildTreePath(MARVU_PROCESS_PROBE);

ProcessSpec probeSpec(std::vector<std::string> arguments)
{
    ProcessSpec processSpec;
    processSpec.program = probe;
    processSpec.arguments = std::move(arguments);
    return processSpec;
}

// The arguments the probe wrote, each "<byte count>:<bytes>\n".
std::vector<std::string> readArguments(const fs::path &file)
{
    // The byte count, not the newline, ends an argument, so empty arguments and ones with colons
    // or newlines survive. For "5:plain\n0:\n" the first colon is at 1 and the length is 5, so the
    // next entry starts at 1 + 1 + 5 + 1 = 8.
    const std::string text = ReadFile(file);
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t colon = text.find(':', at);
        const std::size_t length = std::stoul(text.substr(at, colon - at));
        arguments.push_back(text.substr(colon + 1, length));
        at = colon + 1 + length + 1;
    }
    return arguments;
}

bool isRunning(DWORD processId)
{
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process)
        return false;
    // An id can still be opened after its process has ended while somebody holds a handle to it,
    // so opening it proves nothing. A wait of zero that times out means the process is still
    // running.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

bool endsWithin(DWORD processId, std::chrono::milliseconds limit)
{
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    // A process that is already gone may no longer open, which counts as ended here.
    if (!process)
        return true;
    const bool ended = ::WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own runner and
// folder.
class WindowsProcessRunner : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return m_folder.path() / name; }

    std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();

private:
    marvu::testing::WindowsTestFolder m_folder;
};

}  // namespace

TEST_F(WindowsProcessRunner, ChildReceivesItsArgumentsExactly)
{
    // Windows hands a child one command line, so the runner has to quote these so that the child
    // splits them back unchanged. The hard cases are backslashes before a quote: in "a b\\" the
    // last backslash must be doubled, or it would escape the closing quote.
    const std::vector<std::string> arguments{
        "plain", "", "a b", "a\tb", "a\"b", "a\\\"b", "trailing\\", "a b\\", "C:\\Program Files\\x\\", "\"\"",
        "\\\\server\\share", "--zip=x", "\xE6\x9B\xB4\xE6\x96\xB0 x",
    };
    // The first two entries are for the probe: its command and the file to write to. The remaining
    // ones are the arguments under test.
    std::vector<std::string> probeArguments{"arguments", path("arguments").string()};
    probeArguments.insert(probeArguments.end(), arguments.begin(), arguments.end());
    const auto process = runner->start(probeSpec(probeArguments));
    ASSERT_TRUE(process->waitForExit(patience));
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(readArguments(path("arguments")), arguments);
}

TEST_F(WindowsProcessRunner, ReportsExitCodesAndWaitLimits)
{
    const auto exited = runner->start(probeSpec({"exit", "3"}));
    ASSERT_TRUE(exited->waitForExit(patience));
    EXPECT_EQ(exited->exitCode(), 3);
    // There is nothing left to end, so terminate reports false.
    EXPECT_FALSE(exited->terminate());

    const auto sleeper = runner->start(probeSpec({"sleep"}));
    // A wait that runs out returns false and leaves the child running, so there is no exit code
    // yet.
    EXPECT_FALSE(sleeper->waitForExit(20ms));
    EXPECT_EQ(sleeper->exitCode(), std::nullopt);
    EXPECT_TRUE(sleeper->terminate());
    ASSERT_TRUE(sleeper->waitForExit(patience));
    // A child ended through the object that started it reports 1; ending it through an object from
    // find gives 0, as the last test shows.
    EXPECT_EQ(sleeper->exitCode(), 1);
}

TEST_F(WindowsProcessRunner, TerminateEndsTheChildAndWhatItStarted)
{
    const auto parent = runner->start(probeSpec({"spawn-sleeper", path("grandchild").string()}));
    std::string grandchild;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The grandchild's id arrives through a file at an unknown moment, so the test polls for it
    // until the deadline.
    while (grandchild.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        grandchild = ReadFile(path("grandchild"));
    }
    ASSERT_FALSE(grandchild.empty());
    const DWORD grandchildId = static_cast<DWORD>(std::stoul(grandchild));
    // Without this check, a grandchild that had died by itself would make the test pass.
    ASSERT_TRUE(isRunning(grandchildId));

    EXPECT_TRUE(parent->terminate());
    EXPECT_TRUE(parent->waitForExit(patience));
    // The parent's exit does not prove that the grandchild has ended too, so this waits for it
    // separately.
    EXPECT_TRUE(endsWithin(grandchildId, patience));
}

TEST_F(WindowsProcessRunner, StartFailuresCarryTheSystemError)
{
    // A full path to nothing fails as not found, while a bare file name is refused as an invalid
    // parameter.
    const std::vector<std::pair<fs::path, int>> cases{
        {path("missing.exe"), ERROR_FILE_NOT_FOUND},
        {"probe.exe", ERROR_INVALID_PARAMETER},
    };
    for (const auto &[program, error] : cases) {
        ProcessSpec processSpec;
        processSpec.program = program;
        try {
            runner->start(processSpec);
            // ADD_FAILURE does not return from the test, so the remaining case still runs.
            ADD_FAILURE() << program << " started";
        } catch (const std::system_error &failure) {
            EXPECT_EQ(failure.code().value(), error) << program;
        }
    }
}

TEST_F(WindowsProcessRunner, RunsInTheWorkingFolderWithOutputInTheFile)
{
    fs::create_directory(path("work"));
    ProcessSpec processSpec = probeSpec({"report"});
    processSpec.workingFolder = path("work");
    processSpec.outputFile = path("output");
    ASSERT_TRUE(runner->start(processSpec)->waitForExit(patience));
    const std::string output = ReadFile(path("output"));
    // Just the end of the folder's path is compared, and the searches do not depend on the order
    // in which the probe's lines reach the shared file.
    EXPECT_NE(output.find("\\work\r\n"), std::string::npos) << output;
    EXPECT_NE(output.find("to-stderr\r\n"), std::string::npos) << output;
    EXPECT_NE(output.find("no-input\r\n"), std::string::npos) << output;
}

TEST_F(WindowsProcessRunner, PassesNoFurtherHandles)
{
    // The event is marked inheritable, so a child started with plain handle inheritance would get
    // it under the same value. It has to be open when the child starts, or the test would prove
    // nothing.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE event = ::CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    const auto child = runner->start(probeSpec({"handle", std::to_string(reinterpret_cast<std::uintptr_t>(event))}));
    ASSERT_TRUE(child->waitForExit(patience));
    ::CloseHandle(event);
    EXPECT_EQ(child->exitCode(), 1);
}

TEST_F(WindowsProcessRunner, FindsAProcessByIdWithItsExecutable)
{
    const auto sleeper = runner->start(probeSpec({"sleep"}));
    const auto found = runner->find(sleeper->id());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id(), sleeper->id());
    const std::optional<fs::path> executable = found->executablePath();
    ASSERT_TRUE(executable);
    // Compares the files themselves, since the system may spell the same path differently.
    EXPECT_TRUE(fs::equivalent(*executable, probe)) << *executable;
    const std::vector<int> ids = runner->processIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), sleeper->id()), ids.end());

    EXPECT_TRUE(found->terminate());
    ASSERT_TRUE(sleeper->waitForExit(patience));
    EXPECT_EQ(sleeper->exitCode(), 0);
    // The object outlives its process but no longer has a path to report.
    EXPECT_EQ(found->executablePath(), std::nullopt);
    EXPECT_EQ(runner->find(0), nullptr);
}
