/*
 * Runs the whole installer against real files in a temporary folder, with tar, rsync and the host
 * program replaced by scripted ones. The fixture prepares an installed host, a package and its
 * matching digest; run() parses the options and carries out one installation. Tests then compare
 * the recorded process starts, the log and the JSON verdict, the last two kept in
 * install/.updates. They cover the full sequence, a failure at each stage from staging to
 * relaunch, and refusals that must come before anything is written.
 */
#include "installer_run.h"

#include "sha256_verification.h"
#include "tool_commands.h"

#include "fake_process_runner.h"
#include "platform/sha256_file.h"
#include "update_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;
using marvu::FakeProcessRunner;
using marvu::FakeProgram;
using marvu::ProcessSpec;
using marvu::testing::ReadFile;
using marvu::testing::WriteFile;

namespace {

// Stands in for bsdtar: lists a complete package, or extracts one into the folder after "-C".
FakeProgram completeTar(const ProcessSpec &processSpec)
{
    // The listing goes into outputFile, where the installer reads the names back, and nothing is
    // extracted in this call.
    if (processSpec.arguments.at(0) == "-tf") {
        WriteFile(processSpec.outputFile, "marvu\ndata/\ndata/app.so\nxray\ntun2socks\n");
        return {};
    }
    const std::vector<std::string> &arguments = processSpec.arguments;
    // Takes the argument right after "-C", so the command must contain "-C" followed by a folder;
    // otherwise this would read past the end of the list.
    const fs::path staging = *(std::find(arguments.begin(), arguments.end(), "-C") + 1);
    fs::create_directories(staging / "data");
    for (const char *file : {"marvu", "data/app.so", "xray", "tun2socks"})
        WriteFile(staging / file, file);
    return {};
}

class InstallerRun : public ::testing::Test {
protected:
    // Sets up the case where everything succeeds: the digest is computed from the package just
    // written, so it matches, and all three programs end with code 0. Tests change only the part
    // they want to fail.
    InstallerRun()
    {
        fs::create_directories(install);
        WriteFile(install / "marvu", "old host");
        WriteFile(package, "package bytes");
        const marvu::Sha256Digest digest = marvu::Sha256OfFile(package);
        sha256 = marvu::ToLowerHex(digest.data(), digest.size());
        runner.setProgramScript(marvu::tarToolPath, completeTar);
        runner.setProgram(marvu::mirrorToolPath, {});
        runner.setProgram(install / "marvu", {});
    }

    // Runs one installation and returns its exit status. An empty list stands for the default,
    // complete set of options, so a run without any options cannot be asked for through this
    // helper.
    int run(std::vector<std::string> arguments = {})
    {
        if (arguments.empty())
            arguments = {"--zip", package.string(), "--target-dir", install.string(), "--sha256", sha256};
        marvu::InstallerTimings timings;
        return marvu::InstallerRun(marvu::UpdaterOptions::parse(arguments), runner, timings).run();
    }

    std::vector<std::string> messages() const { return marvu::testing::ReadLogMessages(install / ".updates/updater.log"); }
    std::string verdict() const { return ReadFile(install / ".updates/last-result.json"); }

    // The order of these members matters, because they are initialised from top to bottom: root
    // reads folder, and install and package build on root.
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    const fs::path install = root / "install";
    const fs::path package = root / "package.zip";
    std::string sha256;
    FakeProcessRunner runner;
};

// Cuts the verdict at its "ts" member and closes the object again, since the time differs from run
// to run. For example, {"ok":true,"exitCode":0,"ts":"..."} becomes {"ok":true,"exitCode":0}. This
// relies on "ts" being the last member; text without it is returned unchanged.
std::string withoutStamp(std::string verdict)
{
    const std::size_t stamp = verdict.find(R"(,"ts":")");
    return stamp == std::string::npos ? verdict : verdict.substr(0, stamp) + "}";
}

}  // namespace

TEST_F(InstallerRun, InstallsThenStartsTheHostDetachedInTheInstallFolder)
{
    EXPECT_EQ(run(), 0);

    const std::string payload = (install / ".updates/payload.zip").string();
    const std::string staging = (install / ".updates/staging").string();
    // The four starts are, in order, the listing, the extraction, the mirroring and the host. The
    // listing comes first so that entry names can be checked before anything is unpacked.
    ASSERT_EQ(runner.starts().size(), 4u);
    EXPECT_EQ(runner.starts()[0].processSpec.arguments, (std::vector<std::string>{"-tf", payload}));
    EXPECT_EQ(runner.starts()[1].processSpec.arguments,
              (std::vector<std::string>{"-xf", payload, "--no-same-owner", "--no-same-permissions", "-C", staging}));
    EXPECT_EQ(runner.starts()[2].processSpec.program, marvu::mirrorToolPath);
    // The host is started detached because it has to go on running after the installer has ended.
    const FakeProcessRunner::Start &host = runner.starts()[3];
    EXPECT_EQ(host.processSpec.program, install / "marvu");
    EXPECT_TRUE(host.processSpec.arguments.empty());
    EXPECT_EQ(host.processSpec.workingFolder, install);
    EXPECT_TRUE(host.detached);

    EXPECT_EQ(withoutStamp(verdict()), R"({"ok":true,"stage":"done","exitCode":0})");
    // The log is compared line by line, so any new or reworded message has to be added here.
    // Starting the host leaves no "exec:" line.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "updater started",
                              "--pid= --zip=" + package.string() + " --target-dir=" + install.string() + " --sha256=" + sha256,
                              "sha256 actual=" + sha256 + " expected=" + sha256,
                              R"(exec: "/usr/bin/bsdtar" -tf )" + payload,
                              "exit_code=0",
                              R"(exec: "/usr/bin/bsdtar" -xf )" + payload
                                  + " --no-same-owner --no-same-permissions -C " + staging,
                              "exit_code=0",
                              "staging verified complete",
                              "exec: \"/usr/bin/rsync\" -a --no-owner --no-group --checksum --delete --exclude=updater "
                              "--exclude=.updates/ -- " + staging
                                  + "/ " + install.string() + "/",
                              "exit_code=0",
                              "updater finished successfully",
                          }));
    // The installer's own copy and the staging folder are removed after success, but the package
    // the caller passed in stays where it was.
    EXPECT_FALSE(fs::exists(payload));
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(fs::exists(package));
}

TEST_F(InstallerRun, EachFailingStepEndsTheRunWithItsVerdict)
{
    struct Case {
        std::string name;
        std::function<void(FakeProcessRunner &, const fs::path &install)> script;
        // The expected verdict without its time stamp, as withoutStamp() returns it.
        std::string verdict;
        std::vector<std::string> lastMessages;
    };
    // Builds a script whose listing still succeeds and whose extraction behaves as given, so the
    // run gets past the listing and fails at the extraction. The functions are captured by value
    // because they are called long after this lambda has returned.
    const auto tarWith = [](std::function<FakeProgram(const ProcessSpec &)> extraction) {
        return [extraction](FakeProcessRunner &runner, const fs::path &) {
            runner.setProgramScript(marvu::tarToolPath, [extraction](const ProcessSpec &processSpec) {
                return processSpec.arguments.at(0) == "-tf" ? completeTar(processSpec) : extraction(processSpec);
            });
        };
    };
    // The exitCode in the verdict depends on how a step failed: a tool's own code is passed on,
    // such as 23 from rsync, a timeout gives -1, and a tool that could not start gives 0. A host
    // that cannot start gives the error number instead, 13 for EACCES.
    const std::vector<Case> cases{
        {"tar missing",
         [](FakeProcessRunner &runner, const fs::path &) { runner.setProgram(marvu::tarToolPath, {.startError = ENOENT}); },
         R"({"ok":false,"stage":"extract","exitCode":0})",
         {"posix_spawn failed, err=2", "FATAL: tar list failed"}},
        {"archive unreadable",
         [](FakeProcessRunner &runner, const fs::path &) { runner.setProgram(marvu::tarToolPath, {.exitCode = 1}); },
         R"({"ok":false,"stage":"extract","exitCode":1})", {"exit_code=1", "FATAL: tar list failed"}},
        {"extraction fails", tarWith([](const ProcessSpec &) { return FakeProgram{.exitCode = 2}; }),
         R"({"ok":false,"stage":"extract","exitCode":2})", {"exit_code=2", "FATAL: tar extract failed"}},
        {"extraction hangs", tarWith([](const ProcessSpec &) { return FakeProgram{.runsUntilTerminated = true}; }),
         R"({"ok":false,"stage":"extract","exitCode":-1})",
         {"timed out; terminating child", "exit_code=0 (TIMEOUT)", "FATAL: tar extract failed"}},
        {"mirror fails",
         [](FakeProcessRunner &runner, const fs::path &) { runner.setProgram(marvu::mirrorToolPath, {.exitCode = 23}); },
         R"({"ok":false,"stage":"mirror","exitCode":23})", {"exit_code=23", "FATAL: rsync failed"}},
        {"mirror hangs",
         [](FakeProcessRunner &runner, const fs::path &) {
             // The log still says exit_code=0 for the hanging tool, while the verdict says -1, so
             // a timeout cannot be read as success there.
             runner.setProgram(marvu::mirrorToolPath, {.runsUntilTerminated = true});
         },
         R"({"ok":false,"stage":"mirror","exitCode":-1})", {"exit_code=0 (TIMEOUT)", "FATAL: rsync failed"}},
        {"rsync missing",
         [](FakeProcessRunner &runner, const fs::path &) {
             runner.setProgram(marvu::mirrorToolPath, {.startError = ENOENT});
         },
         R"({"ok":false,"stage":"mirror","exitCode":0})", {"posix_spawn failed, err=2", "FATAL: rsync failed"}},
        {"host cannot start",
         [](FakeProcessRunner &runner, const fs::path &install) {
             runner.setProgram(install / "marvu", {.startError = EACCES});
         },
         R"({"ok":false,"stage":"relaunch","exitCode":13})", {"exit_code=0", "FATAL: failed to relaunch marvu"}},
        {"package gone",
         [](FakeProcessRunner &, const fs::path &install) { fs::remove(install.parent_path() / "package.zip"); },
         R"({"ok":false,"stage":"stage","exitCode":0})",
         {"--pid= --zip=", "FATAL: could not stage payload.zip, err=2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the log and verdict of the previous case are deleted
        // first; otherwise a run that wrote no verdict could be judged by an old one.
        fs::remove_all(install / ".updates");
        // Puts back what a case may have removed or scripted differently, before the script of
        // this case is applied on top.
        WriteFile(package, "package bytes");
        runner.setProgramScript(marvu::tarToolPath, completeTar);
        runner.setProgram(marvu::mirrorToolPath, {});
        runner.setProgram(install / "marvu", {});
        c.script(runner, install);

        EXPECT_EQ(run(), 1);
        EXPECT_EQ(withoutStamp(verdict()), c.verdict);
        const std::vector<std::string> all = messages();
        // Stops here if the log is too short, because the subtraction below would otherwise go
        // before its beginning.
        ASSERT_GE(all.size(), c.lastMessages.size());
        // Only the end of the log is compared, as the earlier lines are the same as in a
        // successful run.
        std::vector<std::string> last(all.end() - static_cast<std::ptrdiff_t>(c.lastMessages.size()), all.end());
        // The options line is matched by its start only.
        if (c.lastMessages.front().starts_with("--pid="))
            last.front() = last.front().substr(0, c.lastMessages.front().size());
        EXPECT_EQ(last, c.lastMessages);
    }
}

TEST_F(InstallerRun, RefusesWithoutLeavingATrace)
{
    // In order: no --sha256, options joined with "=", an existing folder without a marvu program,
    // and a folder that does not exist.
    const std::vector<std::vector<std::string>> refused{
        {"--zip", package.string(), "--target-dir", install.string()},
        {"--zip=" + package.string(), "--target-dir=" + install.string(), "--sha256=" + sha256},
        {"--zip", package.string(), "--target-dir", root.string(), "--sha256", sha256},
        {"--zip", package.string(), "--target-dir", (root / "missing").string(), "--sha256", sha256},
    };
    for (const std::vector<std::string> &arguments : refused) {
        EXPECT_EQ(run(arguments), 1) << ::testing::PrintToString(arguments);
        // A refused run must not even create .updates, so it leaves no log and no verdict behind.
        // The root folder is checked too because the third case names it as the target.
        EXPECT_FALSE(fs::exists(install / ".updates"));
        EXPECT_FALSE(fs::exists(root / ".updates"));
    }
    EXPECT_TRUE(runner.starts().empty());
}
