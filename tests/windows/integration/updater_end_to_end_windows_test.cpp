/*
 * Runs the updater as a separate process on a throwaway install folder and checks its exit code,
 * its log, its verdict file and the files it leaves. The fixture lays out an old install; a test
 * then writes a zip, takes its digest, passes both to the updater and reads the results under
 * .updates. The fake host notes its starts in a file outside the install folder, which shows
 * whether the updater started it again. The digest has to be taken after the zip is written and
 * before the arguments are built. Rejected packages share one parameterised test.
 */
#include "update_test_files.h"
#include "windows_test_folder.h"
#include "zip_writer.h"

#include "platform/process_runner.h"
#include "platform/sha256_file.h"
#include "platform/utf8_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using marvu::ProcessSpec;
using marvu::testing::BuildTreePath;
using marvu::testing::ReadFile;
using marvu::testing::ReadLogMessages;
using marvu::testing::WriteFile;
using marvu::testing::ZipWriter;

namespace {

// Only reached when something is broken.
constexpr auto patience = 60s;

const fs::path updaterProgram = BuildTreePath(MARVU_UPDATER_PROGRAM);
// The build that takes its grace for the parent from MARVU_UPDATER_TEST_PARENT_GRACE_MS, for tests
// that would otherwise sit through the shipped 30000 ms.
const fs::path updaterForTestsProgram = BuildTreePath(MARVU_UPDATER_FOR_TESTS_PROGRAM);

std::string fakeHostBytes()
{
    // Read once and kept, since the constructor and the packages ask for the same bytes again and
    // again.
    static const std::string bytes = ReadFile(BuildTreePath(MARVU_FAKE_HOST_PROGRAM));
    return bytes;
}

// The ten entries a Windows package must hold, each as the new version, and a staged installer.
void addCompletePackage(ZipWriter &zip, const std::string &without = "")
{
    // marvu.exe has to be a program that runs, because the updater starts it after the install.
    // The other entries are plain text that differs from the old install, so a test can tell which
    // version it finds.
    const std::vector<std::pair<std::string, std::string>> entries{
        {"marvu.exe", fakeHostBytes()},       {"data/app.so", "new app"},
        {"data/icudtl.dat", "icu data"},      {"quorlin_windows.dll", "toolkit"},
        {"xray.exe", "new xray"},             {"tun2socks.exe", "new tun2socks"},
        {"wintun.dll", "wintun"},             {"msvcp140.dll", "runtime"},
        {"vcruntime140.dll", "runtime"},      {"updater.new.exe", "staged installer"},
    };
    for (const auto &[name, contents] : entries) {
        if (name != without)
            zip.addFile(name, contents);
    }
}

// Two lower-case digits for each byte, so 0x0a becomes "0a" and a SHA-256 gives 64 characters. The
// buffer holds the two digits and the terminating null.
std::string hexDigest(const fs::path &file)
{
    std::string text;
    for (const std::uint8_t byte : marvu::Sha256OfFile(file)) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Cuts the time from the end of the verdict so the rest can be compared exactly. The match
// includes the closing brace, which the replacement puts back. A stamp of another shape stays in
// the text and makes the comparison fail.
std::string withoutStamp(const std::string &verdict)
{
    static const std::regex stamp(R"(,"ts":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\}$)");
    return std::regex_replace(verdict, stamp, "}");
}

// Comes without a trailing backslash, so callers add "\\tar.exe" or "\\robocopy.exe" themselves.
std::string systemFolder()
{
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return fs::path(std::wstring(folder, length)).string();
}

// One old install per test, with the paths, the process runner and the helpers that start the
// updater and read what it left.
class WindowsUpdaterEndToEnd : public ::testing::Test {
protected:
    WindowsUpdaterEndToEnd()
    {
        fs::create_directories(install / "data");
        fs::create_directories(root / "downloads");
        // The fake host serves as marvu.exe and xray.exe because tests start both from the install
        // folder.
        WriteFile(install / "marvu.exe", fakeHostBytes());
        WriteFile(install / "data/app.so", "old app");
        WriteFile(install / "xray.exe", fakeHostBytes());
        WriteFile(install / "tun2socks.exe", "old tun2socks");
        // Not in the package, so its absence after a run shows that the mirror removes extra
        // files, and its presence after a refusal shows that the mirror never got to it.
        WriteFile(install / "stale.txt", "left from an older version");
        WriteFile(install / "updater.exe", "running installer");
        ::SetEnvironmentVariableW(L"MARVU_FAKE_HOST_RECORD", hostRecord.c_str());
        ::SetEnvironmentVariableW(L"MARVU_UPDATER_TEST_PARENT_GRACE_MS", L"300");
    }
    // The variables belong to the whole test process, so they are removed here; otherwise a
    // robocopy exit code set for one test would reach the next.
    ~WindowsUpdaterEndToEnd() override
    {
        ::SetEnvironmentVariableW(L"MARVU_FAKE_HOST_RECORD", nullptr);
        ::SetEnvironmentVariableW(L"MARVU_UPDATER_TEST_PARENT_GRACE_MS", nullptr);
        ::SetEnvironmentVariableW(L"MARVU_TEST_ROBOCOPY_EXIT_CODE", nullptr);
    }

    // The program has to run from the install folder itself, since the updater tells the host and
    // a leftover xray.exe by their path.
    std::unique_ptr<marvu::Process> startFromInstall(const std::string &name, std::vector<std::string> arguments)
    {
        ProcessSpec processSpec;
        processSpec.program = install / name;
        processSpec.arguments = std::move(arguments);
        return runner->start(processSpec);
    }

    // Sets the digest that arguments() passes on, so it has to run first. A test that wants a
    // wrong digest overwrites the field afterwards.
    void writePackage(const ZipWriter &zip)
    {
        zip.write(package);
        digest = hexDigest(package);
    }

    // Without a pid the option is left out altogether, and the updater has no parent to wait for.
    std::vector<std::string> arguments(const std::string &pid = "") const
    {
        std::vector<std::string> list{"--zip", package.string(), "--target-dir", install.string(), "--sha256", digest};
        if (!pid.empty())
            list.insert(list.begin(), {"--pid", pid});
        return list;
    }

    // Gives the updater's exit code, or -1 when it had to be terminated or has no code. The tests
    // expect 0 or 1, so -1 fails them instead of letting a hung updater block the suite.
    int runUpdater(const std::vector<std::string> &arguments, const fs::path &program = updaterProgram)
    {
        ProcessSpec processSpec;
        processSpec.program = program;
        processSpec.arguments = arguments;
        const std::unique_ptr<marvu::Process> updater = runner->start(processSpec);
        if (!updater->waitForExit(patience)) {
            updater->terminate();
            // Waits for the terminated process to be gone, so that it no longer holds files in the
            // folder the fixture is about to delete.
            updater->waitForExit(patience);
            return -1;
        }
        return updater->exitCode().value_or(-1);
    }

    // Reads the log afresh on each call, so it shows the state at that moment.
    std::vector<std::string> messages() const { return ReadLogMessages(install / ".updates/updater.log"); }
    std::string verdict() const { return withoutStamp(ReadFile(install / ".updates/last-result.json")); }

    // The host's start by the installer: in the install folder, without arguments.
    bool hostRestarted() const
    {
        const std::string expected = "start cwd=" + install.string() + " args=0\n";
        // The updater doesn't wait for the host it starts, so the record may appear only after the
        // updater has exited. The loop looks every 20 ms until the line is there or patience runs
        // out.
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (ReadFile(hostRecord).find(expected) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Looks once, without waiting, for a start without arguments in any folder. Parents started by
    // the tests are given arguments and so don't count.
    bool hostStartedAtAll() const { return ReadFile(hostRecord).find("args=0") != std::string::npos; }

    // Three signs that the mirror never ran: the old contents are still there, the extra file
    // wasn't removed and the staged installer didn't arrive.
    void expectInstallUnchanged() const
    {
        EXPECT_EQ(ReadFile(install / "data/app.so"), "old app");
        EXPECT_TRUE(fs::exists(install / "stale.txt"));
        EXPECT_FALSE(fs::exists(install / "updater.new.exe"));
    }

    // Has to stay above the paths: members are initialised in the order of declaration, and root
    // is taken from this folder.
    marvu::testing::WindowsTestFolder folder;
    const fs::path root = folder.path();
    const fs::path install = root / "install";
    const fs::path package = root / "downloads/package.zip";
    // Lies beside the install folder, not in it, or the mirror would delete it as an extra file.
    const fs::path hostRecord = root / "host-starts.txt";
    std::string digest;
    std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();
};

}  // namespace

// The whole run in order: wait for the parent, check the digest, list and unpack the archive, stop
// the leftover xray.exe, mirror the files, then start the host.
TEST_F(WindowsUpdaterEndToEnd, GoodPackageIsInstalledAndTheHostStartedAgain)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    // Long enough for updater.exe to start under wine and find the parent still running.
    const auto parent = startFromInstall("marvu.exe", {"--exit-after-ms", "3000"});
    // Lingers until it is stopped; Windows doesn't let the file of a running program be
    // overwritten, so the mirror depends on this stop.
    const auto leftoverXray = startFromInstall("xray.exe", {"--linger"});

    EXPECT_EQ(runUpdater(arguments(std::to_string(parent->id()))), 0);

    // A wait of 0 ms only asks whether the parent has ended. Its exit code 0 shows that it left by
    // itself and wasn't terminated.
    EXPECT_TRUE(parent->waitForExit(0ms));
    EXPECT_EQ(parent->exitCode(), 0);
    ASSERT_TRUE(leftoverXray->waitForExit(patience));

    EXPECT_EQ(verdict(), R"({"ok":true,"stage":"done","exitCode":0})");
    EXPECT_TRUE(hostRestarted());
    const std::string tar = systemFolder() + "\\tar.exe";
    const std::string payload = install.string() + "\\.updates\\payload.zip";
    const std::string staging = install.string() + "\\.updates\\staging";
    const std::vector<std::string> logged = messages();
    // An assertion that ends the test, since the checks below index up to logged[11].
    ASSERT_EQ(logged.size(), 12u) << ::testing::PrintToString(logged);
    EXPECT_EQ(std::vector<std::string>(logged.begin(), logged.begin() + 8), (std::vector<std::string>{
                  "updater started",
                  "--pid=" + std::to_string(parent->id()) + " --zip=" + package.string() + " --target-dir="
                      + install.string() + " --sha256=" + digest,
                  "sha256 actual=" + digest + " expected=" + digest,
                  "exec: \"" + tar + "\" -tf " + payload,
                  "exit_code=0",
                  "exec: \"" + tar + "\" -xf " + payload + " -C " + staging,
                  "exit_code=0",
                  "staging verified complete",
              }));
    // Only the start and the end are compared, which leaves the spelling of the folder before
    // xray.exe open.
    EXPECT_TRUE(logged[8].starts_with("stopping leftover ")) << logged[8];
    EXPECT_TRUE(logged[8].ends_with("xray.exe (pid " + std::to_string(leftoverXray->id()) + ")")) << logged[8];
    EXPECT_EQ(logged[9], "exec: \"" + systemFolder() + "\\robocopy.exe\" " + staging + " " + install.string()
                             + " /MIR /XF updater.exe unins000.exe unins000.dat /XD .updates /NP /NJH /NJS /R:2 /W:2");
    // Files copied and an extra removed: robocopy's 3, a success.
    EXPECT_EQ(logged[10], "exit_code=3");
    EXPECT_EQ(logged[11], "updater finished successfully");

    // New files arrive, the extra one goes, and updater.exe keeps its contents because /XF
    // excludes it. The new installer waits beside it as updater.new.exe. The working files under
    // .updates are gone, but the downloaded package stays.
    EXPECT_EQ(ReadFile(install / "data/app.so"), "new app");
    EXPECT_EQ(ReadFile(install / "xray.exe"), "new xray");
    EXPECT_EQ(ReadFile(install / "updater.new.exe"), "staged installer");
    EXPECT_EQ(ReadFile(install / "updater.exe"), "running installer");
    EXPECT_FALSE(fs::exists(install / "stale.txt"));
    EXPECT_FALSE(fs::exists(payload));
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(fs::exists(package));
}

// Spaces, umlauts and Chinese characters have to survive the command line, the child processes,
// the log and the host's working directory.
TEST_F(WindowsUpdaterEndToEnd, InstallFolderAndPackageNamedInOtherScriptsAreFound)
{
    // The u8 prefix makes the path read the bytes as UTF-8, whatever the system's code page is.
    const fs::path otherInstall = root / u8"Programme \u00fcber \u5b89\u88c5";
    const fs::path otherPackage = root / u8"\u4e0b\u8f7d \u00e9t\u00e9" / "package.zip";
    fs::create_directories(otherInstall / "data");
    fs::create_directories(otherPackage.parent_path());
    WriteFile(otherInstall / "marvu.exe", fakeHostBytes());
    WriteFile(otherInstall / "data/app.so", "old app");
    ZipWriter zip;
    addCompletePackage(zip);
    zip.write(otherPackage);
    const std::string packageDigest = hexDigest(otherPackage);
    ProcessSpec parentSpec;
    parentSpec.program = otherInstall / "marvu.exe";
    parentSpec.arguments = {"--exit-after-ms", "3000"};
    const auto parent = runner->start(parentSpec);

    // UTF-8 instead of string(), which on Windows converts to the narrow code page and may be
    // unable to hold both scripts.
    const std::string installText = marvu::Utf8FromPath(otherInstall);
    const std::string packageText = marvu::Utf8FromPath(otherPackage);
    EXPECT_EQ(runUpdater({"--pid", std::to_string(parent->id()), "--zip", packageText, "--target-dir", installText,
                          "--sha256", packageDigest}),
              0);

    EXPECT_TRUE(parent->waitForExit(0ms)) << "the host in that folder was recognised and awaited";
    EXPECT_EQ(withoutStamp(ReadFile(otherInstall / ".updates/last-result.json")), R"({"ok":true,"stage":"done","exitCode":0})");
    EXPECT_EQ(ReadFile(otherInstall / "data/app.so"), "new app");
    const std::vector<std::string> logged = ReadLogMessages(otherInstall / ".updates/updater.log");
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[1], "--pid=" + std::to_string(parent->id()) + " --zip=" + packageText + " --target-dir="
                             + installText + " --sha256=" + packageDigest)
        << "the log carries the paths in UTF-8";
    EXPECT_EQ(logged.back(), "updater finished successfully");
    // The same polling as hostRestarted(), which looks only for the fixture's own install folder.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (ReadFile(hostRecord).find("start cwd=" + installText + " args=0\n") == std::string::npos
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_NE(ReadFile(hostRecord).find("start cwd=" + installText + " args=0\n"), std::string::npos)
        << ReadFile(hostRecord);
}

// Options are checked before anything is written, so a refusal gives exit code 1 and not even a
// .updates folder.
TEST_F(WindowsUpdaterEndToEnd, MissingOptionOrWrongFolderExitsWithoutATrace)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    fs::create_directories(root / "not-an-install");
    // In order: no digest, an empty digest, options joined by "=", --zip without a value, an
    // option in capitals, a folder without marvu.exe, and the root of a drive.
    const std::vector<std::vector<std::string>> refused{
        {"--zip", package.string(), "--target-dir", install.string()},
        {"--zip", package.string(), "--target-dir", install.string(), "--sha256", ""},
        {"--zip=" + package.string(), "--target-dir=" + install.string(), "--sha256=" + digest},
        {"--target-dir", install.string(), "--sha256", digest, "--zip"},
        {"--ZIP", package.string(), "--target-dir", install.string(), "--sha256", digest},
        {"--zip", package.string(), "--target-dir", (root / "not-an-install").string(), "--sha256", digest},
        {"--zip", package.string(), "--target-dir", "C:\\", "--sha256", digest},
    };
    for (const std::vector<std::string> &arguments : refused) {
        EXPECT_EQ(runUpdater(arguments), 1) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(fs::exists(install / ".updates"));
        EXPECT_FALSE(fs::exists(root / "not-an-install/.updates"));
    }
    expectInstallUnchanged();
}

// The fixture sets the grace to 300 ms, and the lingering parent outlasts it. Terminating it is no
// failure: the run still ends with exit code 0 and a restarted host.
TEST_F(WindowsUpdaterEndToEnd, ParentOutlivingTheGraceIsTerminatedAndTheRunGoesOn)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    const auto parent = startFromInstall("marvu.exe", {"--linger"});

    EXPECT_EQ(runUpdater(arguments(std::to_string(parent->id())), updaterForTestsProgram), 0);

    ASSERT_TRUE(parent->waitForExit(patience));
    ASSERT_GE(messages().size(), 3u);
    // The first two messages are the start and the options, so the third tells what became of the
    // parent.
    EXPECT_EQ(messages()[2], "parent didn't exit within grace; terminating");
    EXPECT_EQ(verdict(), R"({"ok":true,"stage":"done","exitCode":0})");
    EXPECT_TRUE(hostRestarted());
}

// A pid can belong to some other program by the time the updater looks. The program's path
// decides, so this process has to be still running after the install.
TEST_F(WindowsUpdaterEndToEnd, ProcessThatIsNotTheHostIsNeitherAwaitedNorTerminated)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    ProcessSpec sleeper;
    sleeper.program = BuildTreePath(MARVU_PROCESS_PROBE);
    sleeper.arguments = {"sleep"};
    const auto unrelated = runner->start(sleeper);

    EXPECT_EQ(runUpdater(arguments(std::to_string(unrelated->id())), updaterForTestsProgram), 0);

    EXPECT_FALSE(unrelated->waitForExit(0ms));
    ASSERT_GE(messages().size(), 3u);
    EXPECT_EQ(messages()[2], "pid " + std::to_string(unrelated->id()) + " is not " + install.string()
                                 + "\\marvu.exe; not waiting for it");
    EXPECT_TRUE(hostRestarted());
    // The updater left it running, so the test has to end it.
    unrelated->terminate();
    unrelated->waitForExit(patience);
}

TEST_F(WindowsUpdaterEndToEnd, LogOfTheRotationSizeMovesToPrev)
{
    ZipWriter zip;
    addCompletePackage(zip);
    writePackage(zip);
    fs::create_directories(install / ".updates");
    // 262144 bytes are 256 * 1024, the size at which the log is moved. The older .prev is
    // overwritten, so one earlier generation is kept.
    const std::string oldLog(262144, 'x');
    WriteFile(install / ".updates/updater.log", oldLog);
    WriteFile(install / ".updates/updater.log.prev", "generation before");

    EXPECT_EQ(runUpdater(arguments()), 0) << ::testing::PrintToString(messages());
    EXPECT_EQ(ReadFile(install / ".updates/updater.log.prev"), oldLog);
    EXPECT_EQ(messages().front(), "updater started");
    EXPECT_TRUE(hostRestarted());
}

namespace {

// One package the updater has to turn down, with the verdict (without its time) and the last log
// message expected for it.
struct RejectedPackage {
    std::string name;
    std::function<void(const fs::path &package)> write;
    bool wrongDigest = false;
    std::string verdict;
    std::string lastMessage;
    // Null leaves robocopy's own result; otherwise the text goes into
    // MARVU_TEST_ROBOCOPY_EXIT_CODE.
    const wchar_t *robocopyExitCode = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const RejectedPackage &row, std::ostream *out)
{
    *out << row.name;
}

class WindowsUpdaterRejects : public WindowsUpdaterEndToEnd, public ::testing::WithParamInterface<RejectedPackage> {};

// A complete package with one entry left out or one added, so that a refusal can come only from
// that difference.
void writeComplete(const fs::path &package, const std::string &without = "", const std::string &extra = "")
{
    ZipWriter zip;
    addCompletePackage(zip, without);
    if (!extra.empty())
        zip.addFile(extra, "escaped");
    zip.write(package);
}

// The verdict's exitCode is that of the tool that failed: 1 from tar, 8 from robocopy, where 8 and
// above mean failure. It is 0 where the updater's own check refused the package.
const std::vector<RejectedPackage> rejectedPackages{
    {"WrongDigest", [](const fs::path &package) { writeComplete(package); }, true,
     R"({"ok":false,"stage":"verify","exitCode":0})", "FATAL: sha256 mismatch on zip"},
    {"MissingStagingEntry", [](const fs::path &package) { writeComplete(package, "data/icudtl.dat"); }, false,
     R"({"ok":false,"stage":"verify_staging","exitCode":0})", "FATAL: staging incomplete, missing: data\\icudtl.dat"},
    {"ParentTraversal", [](const fs::path &package) { writeComplete(package, "", "../evil"); }, false,
     R"({"ok":false,"stage":"extract","exitCode":0})", "FATAL: unsafe archive entry: ../evil"},
    {"AbsolutePath", [](const fs::path &package) { writeComplete(package, "", "/evil"); }, false,
     R"({"ok":false,"stage":"extract","exitCode":0})", "FATAL: unsafe archive entry: /evil"},
    {"NotAnArchive", [](const fs::path &package) { WriteFile(package, "this is not a zip archive"); }, false,
     R"({"ok":false,"stage":"extract","exitCode":1})", "FATAL: tar list failed"},
    {"MirrorFailure", [](const fs::path &package) { writeComplete(package); }, false,
     R"({"ok":false,"stage":"mirror","exitCode":8})", "FATAL: robocopy failed", L"8"},
};

}  // namespace

TEST_P(WindowsUpdaterRejects, PackageAndLeavesTheInstallAlone)
{
    const RejectedPackage &rejected = GetParam();
    rejected.write(package);
    // The wrong digest still has the 64 digits of a SHA-256, so it passes as an option and fails
    // only in the comparison with the zip.
    digest = rejected.wrongDigest ? std::string(64, '0') : hexDigest(package);
    if (rejected.robocopyExitCode)
        ::SetEnvironmentVariableW(L"MARVU_TEST_ROBOCOPY_EXIT_CODE", rejected.robocopyExitCode);

    EXPECT_EQ(runUpdater(arguments()), 1);
    EXPECT_EQ(verdict(), rejected.verdict);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), rejected.lastMessage);
    expectInstallUnchanged();
    EXPECT_FALSE(hostStartedAtAll());
    // The places an escaping entry could land. From .updates/staging, for example, "../evil" leads
    // to .updates/evil, and "/evil" leads to the root of the drive.
    for (const fs::path &escaped : {root / "evil", install / "evil", install / ".updates/evil", fs::path("C:\\evil")})
        EXPECT_FALSE(fs::exists(escaped)) << escaped;
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Packages, WindowsUpdaterRejects, ::testing::ValuesIn(rejectedPackages),
                         [](const ::testing::TestParamInfo<RejectedPackage> &info) { return info.param.name; });
