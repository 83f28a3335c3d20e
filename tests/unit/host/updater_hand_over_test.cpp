// The host's side of an update: the installer's start, the way out afterwards, and the promotion of
// a staged installer at the next start.

#include "detached_updater_launcher.h"
#include "exit_for_update.h"
#include "staged_updater_promotion.h"

#include <platform/process_runner.h>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace marvu {
namespace {

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// expected text fails instead of throwing.
std::string readFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The temporary stream closes at the end of its statement, so the contents are on file before the
// mode changes. Without a mode the file is not executable, and an installer that is to be started
// needs owner_all.
void writeFile(const fs::path &file, const std::string &contents, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write)
{
    std::ofstream(file, std::ios::binary) << contents;
    fs::permissions(file, mode);
}

class UpdaterHandOverTest : public testing::Test {
protected:
    // The space in the folder name makes a path that gets split into words show up as a failure.
    fs::path installFolder() const { return fs::path(folder.path().toStdString()) / "opt marvu"; }
    fs::path log() const { return installFolder() / ".updates" / "updater.log"; }

    void SetUp() override { fs::create_directories(installFolder()); }

    QTemporaryDir folder;
};

TEST_F(UpdaterHandOverTest, TheInstallerGetsThePidPackageFolderAndDigestAsSeparateArguments)
{
    // Builds the description of the process without starting it, so the paths need not exist. The
    // space and the quotes in the package path must arrive unchanged inside one argument, and the
    // digest keeps its mixed case.
    const ProcessSpec processSpec = DetachedUpdaterLauncher::updaterProcess(
        "/opt/marvu", 4242, QStringLiteral("/tmp/u/pack age \"1\".zip"), QStringLiteral("AbC0"));
    EXPECT_EQ(processSpec.program, fs::path("/opt/marvu/updater"));
    EXPECT_EQ(processSpec.arguments, (std::vector<std::string>{"--pid", "4242", "--zip", "/tmp/u/pack age \"1\".zip",
                                                               "--target-dir", "/opt/marvu", "--sha256", "AbC0"}));
    EXPECT_EQ(processSpec.workingFolder, fs::path("/opt/marvu"));
    EXPECT_TRUE(processSpec.outputFile.empty()) << "the installer's streams go to /dev/null";
}

TEST_F(UpdaterHandOverTest, TheInstallerStartsDetachedInTheInstallFolderAndTheHostThenLeaves)
{
    const fs::path record = fs::path(folder.path().toStdString()) / "record.txt";
    // A shell script plays the installer and records what it was given: eight arguments, the
    // working folder, the targets of its standard input and error, and its session id, the sixth
    // field of its stat file. Standard output is left out because the script redirects it into the
    // record. The record is written under a temporary name and then renamed, so a poll that finds
    // it finds it complete.
    writeFile(installFolder() / "updater",
              "#!/bin/sh\n"
              "{ printf '%s\\n' \"$@\"; pwd; readlink /proc/$$/fd/0; readlink /proc/$$/fd/2;"
              "  awk '{print $6}' /proc/$$/stat; } > '" + record.string() + ".tmp'\n"
              "mv '" + record.string() + ".tmp' '" + record.string() + "'\n",
              fs::perms::owner_all);
    const std::unique_ptr<ProcessRunner> runner = CreateSystemProcessRunner();
    int exits = 0;
    // The pid is a made-up 777 that must turn up in the arguments, and the exit callback counts
    // instead of ending the test process.
    DetachedUpdaterLauncher launcher(*runner, {installFolder(), 777, [&exits] { ++exits; }});

    EXPECT_EQ(launcher.launchUpdater(QStringLiteral("/tmp/p.zip"), QStringLiteral("ff")), LaunchUpdaterOutcome::launched);
    // Checked before the event loop runs again, so the exit callback has to be called within
    // launchUpdater.
    EXPECT_EQ(exits, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 20000));
    std::istringstream lines(readFile(record));
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);)
        seen.push_back(line);
    // Eight arguments and four further lines make 12. The assertion stops the test before the
    // fixed indexes below could run past the end.
    ASSERT_EQ(seen.size(), 12u) << readFile(record);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 8),
              (std::vector<std::string>{"--pid", "777", "--zip", "/tmp/p.zip", "--target-dir", installFolder().string(),
                                        "--sha256", "ff"}));
    EXPECT_EQ(seen[8], installFolder().string());
    EXPECT_EQ(seen[9], "/dev/null");
    EXPECT_EQ(seen[10], "/dev/null");
    EXPECT_NE(seen[11], std::to_string(::getsid(0))) << "the installer must not share the host's session";
}

TEST_F(UpdaterHandOverTest, AMissingInstallerOrFolderChangesNothing)
{
    const std::unique_ptr<ProcessRunner> runner = CreateSystemProcessRunner();
    int exits = 0;
    // The install folder exists but holds no updater, so the start itself fails.
    DetachedUpdaterLauncher missing(*runner, {installFolder(), 777, [&exits] { ++exits; }});
    EXPECT_EQ(missing.launchUpdater("/tmp/p.zip", "ff"), LaunchUpdaterOutcome::spawnFailed);
    // An empty install folder is a different failure with its own outcome. Both launchers share
    // the counter, so a single check covers them.
    DetachedUpdaterLauncher unknown(*runner, {{}, 777, [&exits] { ++exits; }});
    EXPECT_EQ(unknown.launchUpdater("/tmp/p.zip", "ff"), LaunchUpdaterOutcome::executableDirUnknown);
    EXPECT_EQ(exits, 0) << "a failed launch must leave the host running";
}

TEST_F(UpdaterHandOverTest, TheExitTearsDownThenRemovesTheRoutesThenStopsTheHelpersThenEndsWithZero)
{
    // Guards the list, since the steps may be recorded on another thread while this one polls.
    std::mutex mutex;
    std::vector<std::string> steps;
    auto record = [&](std::string step) {
        std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
    };
    // Each action is replaced by one that records its name, and endProcess receives the exit code
    // that would otherwise end the test.
    ExitForUpdate::start({
        .teardownVpn = [&] { record("teardown"); },
        .removeUpdateBypassRoutes = [&] { record("removeUpdateBypassRoutes"); },
        .stopHelpers = [&] { record("stopHelpers"); },
        .endProcess = [&](int code) { record("end " + std::to_string(code)); },
        .pause = 1ms,
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { std::lock_guard lock(mutex); return steps.size() == 4; }, 20000));
    std::lock_guard lock(mutex);
    EXPECT_EQ(steps, (std::vector<std::string>{"teardown", "removeUpdateBypassRoutes", "stopHelpers", "end 0"}));
}

TEST_F(UpdaterHandOverTest, NoStagedInstallerMeansNoMoveAndNoLine)
{
    writeFile(installFolder() / "updater", "old");
    PromoteStagedUpdater(installFolder());
    EXPECT_EQ(readFile(installFolder() / "updater"), "old");
    // A start with nothing staged must not even create the log.
    EXPECT_FALSE(fs::exists(log()));
}

TEST_F(UpdaterHandOverTest, AStagedInstallerReplacesTheInstallerOnce)
{
    writeFile(installFolder() / "updater", "old");
    writeFile(installFolder() / "updater.new", "new", fs::perms::owner_all);
    PromoteStagedUpdater(installFolder());
    // The second call finds no updater.new, as after an ordinary restart, and must leave the
    // installer and the log alone.
    PromoteStagedUpdater(installFolder());
    EXPECT_EQ(readFile(installFolder() / "updater"), "new");
    EXPECT_FALSE(fs::exists(installFolder() / "updater.new"));
    const std::string lines = readFile(log());
    // regex_match has to cover the whole text, so a second line from the second call would fail
    // here.
    EXPECT_TRUE(std::regex_match(lines, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[promote\] updater\.new -> updater OK\n)")))
        << lines;
}

TEST_F(UpdaterHandOverTest, AFailedPromotionKeepsBothFilesAndLogsTheErrorNumber)
{
    // A non-empty folder where the installer belongs cannot be replaced by a file.
    fs::create_directory(installFolder() / "updater");
    writeFile(installFolder() / "updater" / "keep", "x");
    writeFile(installFolder() / "updater.new", "new");
    // Nothing in the test creates the .updates folder, so writing the log has to. The line put in
    // first shows that a promotion appends and leaves earlier text, including non-ASCII text, as
    // it was.
    AppendUpdaterLog(installFolder(), "\u4e2d\u6587 line before");
    PromoteStagedUpdater(installFolder());
    EXPECT_EQ(readFile(installFolder() / "updater.new"), "new");
    EXPECT_TRUE(fs::exists(installFolder() / "updater" / "keep"));
    const std::string lines = readFile(log());
    // Renaming a file onto a folder fails with EISDIR, which is 21 on Linux, so the second line
    // reads "FAILED err=21" after its time and tag.
    EXPECT_TRUE(std::regex_match(
        lines, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \u4e2d\u6587 line before\n"
                          "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\[promote\\] FAILED err=" + std::to_string(EISDIR) +
                          " \\(staged file kept; will retry next launch\\)\n")))
        << lines;
}

}  // namespace
}  // namespace marvu
