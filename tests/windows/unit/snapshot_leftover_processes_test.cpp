/*
 * Runs copies of a probe program from several paths and checks that SnapshotLeftoverProcesses
 * finds and ends just those started from the path asked for. The fixture places each copy in a
 * temporary folder, starts it as a sleeper and keeps the process, so a test can later ask whether
 * it still runs. Tests address processes by the order in which they were started. The second test
 * replaces the call for the current process id, to show that the caller itself is left out.
 */
#include "windows_test_folder.h"

#include "platform/process_runner.h"
#include "platform/utf8_path.h"
#include "windows/snapshot_leftover_processes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using marvu::SnapshotLeftoverProcesses;

namespace {

constexpr auto patience = 20s;

const fs::path probe = marvu::testing::BuildTreePath(MARVU_PROCESS_PROBE);

// Processes of the probe copied to several places, as helpers an earlier run left behind.
class LeftoverHelpers : public ::testing::Test {
protected:
    // Creates the parent folders first, as copy_file does not. The target must not exist yet, or
    // copy_file throws.
    fs::path placeProbe(const std::string &relativePath)
    {
        const fs::path copy = m_folder.path() / fs::u8path(relativePath);
        fs::create_directories(copy.parent_path());
        fs::copy_file(probe, copy);
        return copy;
    }

    // Returns the process id for comparison with find; the process itself stays in m_processes
    // under the next free index.
    int startSleeper(const fs::path &program)
    {
        marvu::ProcessSpec processSpec;
        processSpec.program = program;
        processSpec.arguments = {"sleep"};
        m_processes.push_back(m_runner->start(processSpec));
        return m_processes.back()->id();
    }

    std::unique_ptr<marvu::Process> &process(std::size_t index) { return m_processes.at(index); }

    // Makes comparisons independent of the order in which the processes are listed.
    static std::vector<int> sorted(std::vector<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    // Members go in reverse order, so the process objects and the runner are gone before the
    // folder is removed. Windows does not delete the program file of a running process.
    marvu::testing::WindowsTestFolder m_folder;
    std::unique_ptr<marvu::ProcessRunner> m_runner = marvu::CreateSystemProcessRunner();
    std::vector<std::unique_ptr<marvu::Process>> m_processes;
};

// Turns "C:\a" into "C:/A", another spelling of the same Windows path. The cast to unsigned char
// is needed because toupper is undefined for negative values.
std::string upperWithSlashes(std::string path)
{
    for (char &c : path)
        c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return path;
}

}  // namespace

TEST_F(LeftoverHelpers, EndsOnlyTheProcessesStartedFromThatExactPath)
{
    const fs::path helper = placeProbe("install/tun2socks.exe");
    const int first = startSleeper(helper);
    const int second = startSleeper(helper);
    // Near misses: a folder that shares the beginning of the name, the same file name elsewhere,
    // and another program in the same folder. They become processes 2 to 4.
    startSleeper(placeProbe("install-old/tun2socks.exe"));
    startSleeper(placeProbe("elsewhere/tun2socks.exe"));
    startSleeper(placeProbe("install/xray.exe"));

    SnapshotLeftoverProcesses leftovers;
    const std::string path = marvu::Utf8FromPath(helper);
    EXPECT_EQ(sorted(leftovers.find(path)), sorted({first, second}));
    EXPECT_EQ(sorted(leftovers.find(upperWithSlashes(path))), sorted({first, second}));
    // A bare file name matches nothing, although four running processes carry it.
    EXPECT_TRUE(leftovers.find("tun2socks.exe").empty());
    EXPECT_TRUE(leftovers.find("").empty());

    EXPECT_EQ(leftovers.terminate(path), 2);
    EXPECT_TRUE(process(0)->waitForExit(patience));
    EXPECT_TRUE(process(1)->waitForExit(patience));
    EXPECT_EQ(process(0)->exitCode(), 0);
    // A wait of 0ms only asks for the present state, and false means the process still runs.
    for (std::size_t survivor = 2; survivor < 5; ++survivor)
        EXPECT_FALSE(process(survivor)->waitForExit(0ms)) << survivor;
    EXPECT_TRUE(leftovers.find(path).empty());
    EXPECT_EQ(leftovers.terminate(path), 0);
    // The survivors are still asleep, so the test ends them itself before its folder goes.
    for (std::size_t survivor = 2; survivor < 5; ++survivor)
        process(survivor)->terminate();
}

// Other test processes of this very program may run beside this one, so the calling process is played by
// one of two probes started from the same path.
DWORD pretendedSelf = 0;

TEST_F(LeftoverHelpers, NeverMatchesTheCallingProcess)
{
    const fs::path helper = placeProbe("install/tun2socks.exe");
    const int self = startSleeper(helper);
    const int other = startSleeper(helper);
    // The lambda below captures nothing and reads the id from this global, so it has to be set
    // before find runs.
    pretendedSelf = static_cast<DWORD>(self);
    SnapshotLeftoverProcesses::Calls calls = SnapshotLeftoverProcesses::Calls::system();
    calls.currentProcessId = []() -> DWORD { return pretendedSelf; };
    SnapshotLeftoverProcesses leftovers(calls);
    EXPECT_EQ(leftovers.find(marvu::Utf8FromPath(helper)), std::vector<int>{other});
    EXPECT_EQ(leftovers.terminate(marvu::Utf8FromPath(helper)), 1);
    // The pretended caller outlives terminate, even though its path matches.
    EXPECT_FALSE(process(0)->waitForExit(0ms));
    process(0)->terminate();
}
